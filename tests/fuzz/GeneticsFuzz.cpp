// The genetics files: a genotype file, or one of the translator's four files
// (dictionary, action tables, constants, proportions) with the shipped others,
// the first byte choosing which. A loaded translator then computes the
// phenotype of a shipped genotype.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"

TAVO_FUZZ_TARGET(Genetics)
{
    const int which = tavofuzz::TakeByte(data, size) % 5;
    static const char* const kNames[] = {"gen/fuzz.gen", "gen/Simu_trans.dic", "gen/Actions.bad",
                                         "gen/TranslatorConstants.ini", "gen/Proportion.dat"};
    tavofuzz::InputFile file(data, size, kNames[which]);
    if (which == 0) {
        saGenotype genotype;
        genotype.LoadFile(file.Path());
        return 0;
    }
    const char* paths[4] = {"DATA\\Design\\Genotype\\Simu_trans.dic", "DATA\\Design\\Actions.bad",
                            "DATA\\Design\\Genotype\\TranslatorConstants.ini",
                            "DATA\\Design\\Genotype\\Proportion.dat"};
    paths[which - 1] = file.Path();
    saSimuGenotypeTranslator translator(paths[0], paths[1], paths[2], paths[3]);
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    saPhenotype phenotype;
    translator.ComputePhenotype(genotype, phenotype);
    return 0;
}
