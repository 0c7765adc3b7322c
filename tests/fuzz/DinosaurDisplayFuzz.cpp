// The dinosaur display's text files: the animation translation file, or one
// of the skin table's three files (reference sizes, adornments, skins and
// overlays) with the shipped others, the first byte choosing which. A
// translation file is read against a data root without models, so only the
// reading and the translation of a shipped genotype are exercised; a skin
// table then fills the skin record of a dinosaur with a mixed phenotype.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "ANIM/Src/AnimManager/anmAnimationLibrary.h"
#include "ANIM/Src/AnimManager/anmGenotypeTranslator.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"

TAVO_FUZZ_TARGET(DinosaurDisplay)
{
    const int which = tavofuzz::TakeByte(data, size) % 4;
    static const char* const kNames[] = {"dino/Anim_trans.dic", "dino/graphic_trans.dic", "dino/AdornmentData.ini",
                                         "dino/SkinCarapaceData.ini"};
    tavofuzz::InputFile file(data, size, kNames[which]);
    if (which == 0) {
        anmAnimationLibrary library("fuzz_no_data/");
        anmGenotypeTranslator translator(file.Path(), &library);
        saGenotype genotype;
        genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
        saPhenotype phenotype;
        phenotype.m_BodyFamily = 7;
        anmAnimatorSetup setup;
        translator.Translate(genotype, setup, phenotype);
        return 0;
    }
    gacSkinTableFiles files;
    std::string names[3] = {"DATA\\Design\\Genotype\\graphic_trans.dic", "DATA\\Design\\Genotype\\AdornmentData.ini",
                            "DATA\\Design\\Genotype\\SkinCarapaceData.ini"};
    names[which - 1] = file.Path();
    files.m_GenotypeFolder = "";
    files.m_TranslationFile = names[0].c_str();
    files.m_AdornmentFile = names[1].c_str();
    files.m_SkinFile = names[2].c_str();
    gacDinosaurSkinTable table(files, nullptr);
    saPhenotype phenotype;
    for (int i = 0; i < saDECORATION_SLOT_COUNT; ++i)
        phenotype.m_Decorations[i] = i % 9;
    phenotype.m_SkinNumber = 3;
    phenotype.m_TraitNumber = 1;
    for (int p = 0; p < saPART_COUNT; ++p) {
        phenotype.m_PartWidth[p] = 40;
        phenotype.m_PartScale[p] = 1.0f;
    }
    gacDinosaurSkin skin;
    table.ApplyPhenotype(phenotype, skin);
    return 0;
}
