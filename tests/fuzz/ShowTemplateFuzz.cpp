// The show database's readers: a ".shw" template file (first byte even) or
// the show section of a save (first byte odd; the second byte chooses the
// save version).
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"

TAVO_FUZZ_TARGET(ShowTemplate)
{
    const std::uint8_t choice = tavofuzz::TakeByte(data, size);
    if ((choice & 1) == 0) {
        // Through the file, as the mission set-up loads it.
        tavofuzz::InputFile file(data, size, "show/fuzz.shw");
        const std::string path = file.Path();
        const std::string folder = path.substr(0, path.size() - std::string("fuzz.shw").size());
        pwdShowDataBase db(folder.c_str());
        krStringList names;
        names.Add("fuzz");
        db.LoadTemplates(names);
        return 0;
    }
    const std::int32_t version = 1 + tavofuzz::TakeByte(data, size) % spSAVE_VERSION;
    pwdShowDataBase db("show/");
    tavofuzz::InputStream in(data, size);
    if (db.Load(in, version, false)) {
        // What was taken must write out again.
        tavofuzz::InputStream sink(nullptr, 0);
        db.Save(sink, false);
    }
    return 0;
}
