// The file names the park application hands to the simulation manager: the
// laboratory file, the scenario genotype folder and the four files of the
// genotype translator.
#pragma once
#include "core/krString.h"

struct spSimuPaths {
    krString m_LaboratoryFile; // "DATA\Design\Laboratory\Laboratory.ini"
    krString m_GenotypeFolder; // "DATA\Design\Scenario\Genotype\"
    krString m_DictionaryFile; // "DATA\Design\Genotype\Simu_trans.dic"
    krString m_ActionsFile;    // "DATA\Design\Actions.bad"
    krString m_ConstantsFile;  // "DATA\Design\Genotype\TranslatorConstants.ini"
    krString m_ProportionFile; // "DATA\Design\Genotype\Proportion.dat"

    // The files of the game's own data tree, as above.
    static spSimuPaths Shipped()
    {
        spSimuPaths p;
        p.m_LaboratoryFile.Assign("DATA\\Design\\Laboratory\\Laboratory.ini");
        p.m_GenotypeFolder.Assign("DATA\\Design\\Scenario\\Genotype\\");
        p.m_DictionaryFile.Assign("DATA\\Design\\Genotype\\Simu_trans.dic");
        p.m_ActionsFile.Assign("DATA\\Design\\Actions.bad");
        p.m_ConstantsFile.Assign("DATA\\Design\\Genotype\\TranslatorConstants.ini");
        p.m_ProportionFile.Assign("DATA\\Design\\Genotype\\Proportion.dat");
        return p;
    }
};
