/*
 * Appends pending text to a log file, clearing the text only once the file has opened.
 */
#include "graph/kgStats.h"

#include "core/krErrorRegistry.h"

void kgStats::Flush()
{
    if (m_Text.IsEmpty())
        return;
    if (!m_File.Open(kFileName, "a+t")) {
        krREPORT(krERR_ASSERT_SILENT, "Can't open file %s", kFileName);
        return;
    }
    m_File.Printf("%s\n", m_Text.GetText());
    m_Text.Clear();
    m_File.Close();
}
