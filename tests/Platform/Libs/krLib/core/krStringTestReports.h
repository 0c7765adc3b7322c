// Captures the reports of chosen kinds for the lifetime of the object,
// restoring the previous registrations afterwards.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/krErrorRegistry.h"

// Registers its own handler for the chosen kinds and collects what arrives. Captures may nest: the
// newest one receives the reports, so they must end in reverse order of creation, as local
// variables do.
class krTestReportCapture {
public:
    struct Report {
        std::int32_t kind;
        std::string text;
    };

    krTestReportCapture(std::initializer_list<std::int32_t> kinds)
    {
        // The pointer is not assigned here; the loop below relies on the krErrorRegistry
        // constructor setting g_pErrorRegistry.
        if (!g_pErrorRegistry)
            m_pOwnRegistry = new krErrorRegistry;
        for (std::int32_t kind : kinds) {
            Saved saved{};
            // The old entry has to be saved before Register replaces it.
            saved.found = g_pErrorRegistry->Find(kind, &saved.entry);
            m_Saved.push_back(saved);
            g_pErrorRegistry->Register(kind, "Captured", &krTestReportCapture::Handler);
        }
        m_pPrevious = s_pCurrent;
        s_pCurrent = this;
    }

    ~krTestReportCapture()
    {
        s_pCurrent = m_pPrevious;
        // A registry created by this object disappears with its registrations, so there is nothing
        // to restore.
        if (m_pOwnRegistry) {
            delete m_pOwnRegistry;
            return;
        }
        // Kinds that were not registered go back to a registration without
        // a handler, which drops their reports just the same.
        for (const Saved& saved : m_Saved)
            g_pErrorRegistry->Register(saved.entry.m_Kind, saved.found ? saved.entry.m_pName : nullptr,
                                       saved.found ? saved.entry.m_pHandler : nullptr);
    }

    krTestReportCapture(const krTestReportCapture&) = delete;
    krTestReportCapture& operator=(const krTestReportCapture&) = delete;

    const std::vector<Report>& Reports() const { return m_Reports; }
    std::size_t Count(std::int32_t kind) const
    {
        std::size_t n = 0;
        for (const Report& r : m_Reports)
            n += r.kind == kind;
        return n;
    }
    void Clear() { m_Reports.clear(); }

private:
    struct Saved {
        bool found;
        krErrorKind entry;
    };

    // The registry takes a plain function pointer, so the handler is static and finds its object
    // through s_pCurrent.
    static void Handler(krErrorInfo* info)
    {
        if (s_pCurrent)
            s_pCurrent->m_Reports.push_back({info->m_Kind, info->m_Text});
    }

    // Being inline, it is one variable shared by all test files that include this header.
    static inline krTestReportCapture* s_pCurrent = nullptr;
    krTestReportCapture* m_pPrevious = nullptr;
    krErrorRegistry* m_pOwnRegistry = nullptr;
    std::vector<Saved> m_Saved;
    std::vector<Report> m_Reports;
};
