// The notice of a damaged progress file ("tavo-damaged.txt" beside
// "tavo.dat"): read at load with a progress file that reads well (odd first
// byte) or a damaged one that is then moved aside, and the player's reading
// of the message recorded.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"

TAVO_FUZZ_TARGET(DamageNotice)
{
    const bool damaged = (tavofuzz::TakeByte(data, size) & 1) == 0;
    const std::filesystem::path folder = tavofuzz::ScratchFolder() / "notice";
    const std::string save = folder.string() + "/";
    const std::string scenario = (tavofuzz::ScratchFolder() / "notice_scenario").string() + "/";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    tavofuzz::InputFile notice(data, size, "notice/tavo-damaged.txt");
    const std::uint8_t bytes[4] = {2, 0, 0, 0};
    if (std::FILE* f = std::fopen((save + "tavo.dat").c_str(), "wb")) {
        std::fwrite(bytes, 1, damaged ? 2 : 4, f);
        std::fclose(f);
    }
    snoCampaignDataBase database;
    database.Load(scenario.c_str(), save.c_str());
    const std::int32_t progress = database.GetProgress();
    if (progress != (damaged ? 1 : 2)) {
        std::fprintf(stderr, "fuzz: progress %d from a notice\n", progress);
        std::abort();
    }
    // A kept file is only ever one of the kept-aside names of the folder.
    const std::string kept = database.GetKeptAside().GetText();
    if (!kept.empty() && kept.compare(0, save.size(), save) != 0) {
        std::fprintf(stderr, "fuzz: a kept file outside the folder: %s\n", kept.c_str());
        std::abort();
    }
    database.NoteDamageTold(krString(save.c_str()));
    std::filesystem::remove_all(folder, ec);
    return 0;
}
