// The .x text readers of the mesh resource: every Mesh block of the file
// becomes one import mesh, placed by the frames around it.
#include <cstring>
#include <utility>

#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "graph/kgVMeshXMdl.h"
#include "graph/kgXFileImport.h"

namespace kgXFileImport {

// The walk shared by both readers. Static meshes take the accumulated frame
// matrices under a root scale of 0.01; skinned meshes take the matrix of the
// latest FrameTransformMatrix (the skeleton carries the root scale) and keep
// empty meshes, so that the list matches the file's Mesh blocks.
void ReadMeshes(const krString& text, kgImportMeshList& list, bool skinned, const char* path)
{
    list.clear();
    kgImportVector<kmMatrix> matrices(1);
    if (!skinned) {
        kmMatrix scale;
        scale.SetScaling(kmVector3(0.01f, 0.01f, 0.01f));
        matrices.push_back(scale);
    }
    kmMatrix lastFrameMatrix; // identity until a FrameTransformMatrix is read
    kgImportVector<std::uint8_t> flags;
    kgImportVector<krString> names;
    krString type, name;
    int position = 0;
    const auto close = [&]() {
        if (flags.empty())
            return;
        if (flags.back() == 1 && matrices.size() > 1)
            matrices.pop_back();
        flags.pop_back();
        names.pop_back();
    };
    while (FindBracket(text, position)) {
        const char c = text.GetText()[position];
        if (c == '}') {
            ++position;
            close();
            continue;
        }
        if (c != '{') {
            ++position;
            continue;
        }
        ReadBlockHeader(text, position, type, name);
        ++position;
        if (!name.IsEmpty())
            names.push_back(name);
        else if (!names.empty())
            names.push_back(names.back());
        else
            names.push_back(krString("Root"));
        if (type.IsEqualNoCase("Frame")) {
            flags.push_back(1);
            matrices.push_back(matrices.back());
        } else {
            flags.push_back(0);
        }
        if (type.IsEqualNoCase("FrameTransformMatrix")) {
            kmMatrix frame;
            ReadMatrix(frame, text, position);
            lastFrameMatrix = frame;
            kmMatrix top;
            top.SetProduct(matrices.back(), frame);
            matrices.back() = top;
        } else if (type.IsEqualNoCase("Mesh")) {
            kgImportMesh mesh;
            ReadBlockMesh(text, position, skinned ? lastFrameMatrix : matrices.back(), mesh);
            // Damaged lists (an index past the vertices, a short normal list,
            // a skin weight on a missing vertex) would reach the drawable
            // meshes: such a mesh is refused.
            if (!mesh.IsConsistent(path, true))
                mesh.Clear();
            mesh.m_Name.AssignString(names.back());
            if (skinned || (!mesh.m_Positions.empty() && !mesh.m_Indices.empty()))
                list.push_back(std::move(mesh));
            else
                krREPORT(krERR_WARNING, "Le mesh %s est vide", mesh.m_Name.GetText());
            flags.pop_back();
            names.pop_back();
        }
    }
}

// A file whose header ("xof 0303bin 0032") names the binary form or a
// compressed one ("tzip", "bzip") holds no text to walk: it is refused and
// reported, instead of loading as a model without meshes.
bool IsTextForm(const krString& text, const char* path)
{
    const char* t = text.GetText();
    if (!t || text.GetLength() < 12 || std::strncmp(t, "xof ", 4) != 0)
        return true;
    if (std::strncmp(t + 8, "bin ", 4) != 0 && std::strncmp(t + 8, "tzip", 4) != 0 &&
        std::strncmp(t + 8, "bzip", 4) != 0)
        return true;
    krString form;
    form.AssignRange(text, 8, 12);
    krREPORT(ParseErrorKind(), "%s: a .x file in the \"%s\" form, only the text form (\"txt \") is read", path,
             form.GetText());
    return false;
}

} // namespace kgXFileImport

bool kgVMeshXMdl::LoadXMesh(const char* sourcePath)
{
    if (!m_pList)
        return false;
    krString text;
    if (!LoadTxtFile(text, sourcePath ? sourcePath : "")) {
        krREPORT(krERR_WARNING, "fichier %s non lu", sourcePath ? sourcePath : "");
        return false;
    }
    if (!kgXFileImport::IsTextForm(text, sourcePath ? sourcePath : ""))
        return false;
    kgXFileImport::ReadMeshes(text, *m_pList, false, sourcePath);
    return true;
}

bool kgVMeshXMdl::LoadXSkin(const char* sourcePath)
{
    if (!m_pList)
        return false;
    krString text;
    if (!LoadTxtFile(text, sourcePath ? sourcePath : "")) {
        krREPORT(krErrKind(0x80000120u), "file not found : %s", sourcePath ? sourcePath : "");
        return false;
    }
    if (!kgXFileImport::IsTextForm(text, sourcePath ? sourcePath : ""))
        return false;
    kgXFileImport::ReadMeshes(text, *m_pList, true, sourcePath);
    return true;
}
