// The display's genotype translator and the animation library: the
// translation file, the mixing of allele models by the genes, the fall-backs
// for alleles and families without data, and the library's search, family
// slots and level loading.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ANIM/Src/AnimManager/anmAnimationLibrary.h"
#include "ANIM/Src/AnimManager/anmGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "graph/kgVMeshXMdl.h"
#include "support/EngineTest.h"

namespace {

std::vector<std::string>& Warnings()
{
    static std::vector<std::string> s_Warnings;
    return s_Warnings;
}
void Record(krErrorInfo* info) { Warnings().push_back(info->m_Text); }
bool Warned(const std::string& part)
{
    for (const std::string& w : Warnings())
        if (w.find(part) != std::string::npos)
            return true;
    return false;
}

// Two allele models of the shipped data, one family, three animations; the
// Head table's row 1 is "25 100" and the ArmLeg table's row 0 "10 40".
const char* const kFile = "2\nCompy\nRex\n1\nSmallBiped\n3\nStand\nWalk\nRun\n"
                          "100 100\n25 100\n"
                          "10 40\n100 100\n"
                          "100 100\n100 100\n"
                          "100 100\n100 100\n";
const char* const kCommented = "// models\n2 // two\nCompy\n\nRex\n// families\n1\nSmallBiped\n\n3\nStand\nWalk\nRun\n"
                               "// Head\n100 100 // row 0\n25 100\n\n"
                               "10 40\n100 100\n"
                               "100 100\n100 100\n"
                               "100 100\n100 100\n";

class anmGenotypeTranslatorTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Warnings().clear();
        m_pRegistry->Register(krERR_WARNING, "Warning", &Record);
    }
    std::string Write(const char* name, const std::string& text)
    {
        const std::filesystem::path path = Scratch() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static saGenotype Genotype(int head0, int head1, int arm0, int arm1)
    {
        saGenotype g;
        g.Set(saGENE_HEAD, head0, head1);
        g.Set(saGENE_ARMLEG, arm0, arm1);
        return g;
    }
};

} // namespace

TEST_F(anmGenotypeTranslatorTest, CommentsAndBlankLinesReadLikeThePlainFile)
{
    anmAnimationLibrary plainLibrary("no_data/"), commentedLibrary("no_data/");
    anmGenotypeTranslator plain(Write("plain.dic", kFile).c_str(), &plainLibrary);
    anmGenotypeTranslator commented(Write("commented.dic", kCommented).c_str(), &commentedLibrary);
    ASSERT_EQ(commented.GetModelNames().size(), 2);
    EXPECT_STREQ(commented.GetModelNames()[1].GetText(), "Rex");
    EXPECT_STREQ(commented.GetFamilyNames()[0].GetText(), "SmallBiped");
    ASSERT_EQ(commented.GetAnimationNames().size(), 3);
    EXPECT_STREQ(commented.GetAnimationNames()[2].GetText(), "Run");
    for (int t = 0; t < anmGenotypeTranslator::kTableCount; ++t)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(commented.GetTable(t).At(r, c), plain.GetTable(t).At(r, c)) << t << r << c;
    EXPECT_EQ(plain.GetTable(0).At(1, 0), 25);
    // The limb groups and their bones.
    EXPECT_EQ(plain.GetLimbBones(anmGROUP_HEAD).size(), 13u);
    EXPECT_EQ(plain.GetLimbBones(anmGROUP_ARMS).size(), 18u);
    EXPECT_EQ(plain.GetLimbBones(anmGROUP_TAIL).front().m_Name.GetText(), std::string("Bip01_Tail"));
    anmLimbBoneList none;
    plain.BuildLimbInfo(none, 5);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(Warned("BuildLimbInfo(), unknown limb: 5"));
}

TEST_F(anmGenotypeTranslatorTest, TheGenesChooseTheModelsAndTheShareOfTheSecond)
{
    anmAnimationLibrary library("data/");
    anmGenotypeTranslator translator(Write("t.dic", kFile).c_str(), &library);
    const anmModelData* compy = library.FindModel("Compy");
    const anmModelData* rex = library.FindModel("Rex");
    ASSERT_NE(compy, nullptr);
    ASSERT_NE(rex, nullptr);
    ASSERT_TRUE(compy->IsComplete());
    saPhenotype phenotype;
    anmAnimatorSetup setup;

    // Head (0, 1): models 0 and 1, a quarter of the second.
    ASSERT_TRUE(translator.Translate(Genotype(0, 1, 1, 0), setup, phenotype));
    EXPECT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pSkeletonA, &compy->m_Skeleton);
    EXPECT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pSkeletonB, &rex->m_Skeleton);
    EXPECT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pMeshes[2][1], &rex->m_Meshes[2]);
    EXPECT_FLOAT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pBones->front().m_Weight, 0.25f);
    // ArmLeg (1, 0): row 0, column 1, for the arms and the legs alike.
    for (int g : {anmGROUP_ARMS, anmGROUP_LEGS}) {
        EXPECT_EQ(setup.m_Groups[g].m_pSkeletonA, &rex->m_Skeleton);
        EXPECT_EQ(setup.m_Groups[g].m_pSkeletonB, &compy->m_Skeleton);
        EXPECT_FLOAT_EQ(setup.m_Groups[g].m_pBones->back().m_Weight, 0.40f);
    }
    EXPECT_EQ(setup.m_pFamily, library.GetFamily(0));
    EXPECT_EQ(setup.m_pTextureFolder, &library.GetTextureFolder());
    // Head (1, 1): model 1 twice, all of it.
    ASSERT_TRUE(translator.Translate(Genotype(1, 1, 0, 0), setup, phenotype));
    EXPECT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pSkeletonA, &rex->m_Skeleton);
    EXPECT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pSkeletonB, &rex->m_Skeleton);
    EXPECT_FLOAT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pBones->front().m_Weight, 1.0f);
    EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}

TEST_F(anmGenotypeTranslatorTest, AllelesAndFamiliesWithoutDataFallBackWithAReport)
{
    anmAnimationLibrary library("data/");
    anmGenotypeTranslator translator(Write("t.dic", kFile).c_str(), &library);
    saPhenotype phenotype;
    phenotype.m_BodyFamily = 3; // the file names one family
    anmAnimatorSetup setup;
    // An allele beyond the models (the laboratory mutates alleles).
    ASSERT_TRUE(translator.Translate(Genotype(0, 7, 0, 0), setup, phenotype));
    EXPECT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pSkeletonB, &library.FindModel("Compy")->m_Skeleton);
    EXPECT_TRUE(Warned("allele 7 of gene 0 has no model"));
    // The family beyond the list moves with the first family's animations.
    EXPECT_EQ(setup.m_pFamily, library.GetFamily(0));
    EXPECT_EQ(setup.m_pAnimations, library.GetFamily(0)->GetAnimations());
    EXPECT_TRUE(Warned("body family 3 has no animations, family 0 used"));

    // A model whose files are missing is replaced by the reference model.
    Warnings().clear();
    anmAnimationLibrary partial("data/");
    anmGenotypeTranslator missing(Write("m.dic", "2\nCompy\nNoSuchDino\n1\nSmallBiped\n1\nStand\n").c_str(), &partial);
    ASSERT_TRUE(missing.Translate(Genotype(1, 1, 0, 0), setup, phenotype));
    EXPECT_EQ(setup.m_Groups[anmGROUP_HEAD].m_pSkeletonA, &partial.FindModel("Compy")->m_Skeleton);
    EXPECT_TRUE(Warned("model NoSuchDino has no data"));
    EXPECT_TRUE(Warned("shorter than its counts"));
}

TEST_F(anmGenotypeTranslatorTest, DamagedFilesAreReportedAndReadNoFurther)
{
    anmAnimationLibrary library("no_data/");
    // A count beyond the bound, and a file cut in its tables.
    anmGenotypeTranslator huge(Write("huge.dic", "2000000000\nA\n").c_str(), &library);
    EXPECT_TRUE(huge.GetModelNames().empty());
    EXPECT_TRUE(Warned("model count refused"));
    anmGenotypeTranslator cut(Write("cut.dic", "2\nA\nB\n1\nF\n1\nStand\n5 6\n7\n").c_str(), &library);
    EXPECT_EQ(cut.GetTable(0).At(0, 1), 6);
    EXPECT_EQ(cut.GetTable(0).At(1, 1), 7); // a short row repeats its last value
    EXPECT_EQ(cut.GetTable(3).At(1, 1), 0);
    anmGenotypeTranslator absent((Scratch() / "absent.dic").string().c_str(), &library);
    EXPECT_TRUE(Warned("can't read"));
    saGenotype genotype;
    saPhenotype phenotype;
    anmAnimatorSetup setup;
    EXPECT_FALSE(absent.Translate(genotype, setup, phenotype));
}

TEST_F(anmGenotypeTranslatorTest, TheLibraryFindsModelsByNameAndLeavesUnnamedSlotsEmpty)
{
    anmAnimationLibrary library("data/");
    krStringList models;
    models.Add("REX");
    models.Add("Rex");
    library.LoadModels(models);
    EXPECT_EQ(library.FindModel("rex"), library.GetModel(0));
    EXPECT_EQ(library.FindModel("nothing"), nullptr);
    krStringList families, animations;
    families.Add("LargeBiped");
    for (int i = 0; i < 40; ++i)
        animations.Add(i % 2 ? "Walk" : "Stand");
    library.LoadFamilies(library.GetModel(0)->m_Skeleton, families, animations);
    const anmFamilyAnimationData* family = library.GetFamily(0);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->GetLoadedCount(), 40);
    for (int slot = 40; slot < anmANIMATION_SLOTS; ++slot)
        EXPECT_EQ(family->GetAnimation(slot), nullptr) << slot;
    EXPECT_EQ(family->GetAnimation(51), nullptr);
    EXPECT_EQ(library.GetFamily(1), nullptr);
    EXPECT_STREQ(library.GetTextureFolder().GetText(), "data/Graphics/Textures/Actors/Dinos/");
}

TEST_F(anmGenotypeTranslatorTest, ALevelTakesTheLastSkinnedMeshAndTheShapeOfTheMeshFile)
{
    anmAnimationLibrary library("data/");
    krStringList models;
    models.Add("Raptor");
    library.LoadModels(models);
    const anmModelData* raptor = library.GetModel(0);
    ASSERT_TRUE(raptor->IsComplete());

    // A skin file of a skinned mesh, then an unskinned one; a mesh file
    // whose shape is moved up by 1.
    kgImportMesh skinned = raptor->m_Meshes[0];
    kgImportMesh plain = skinned;
    plain.m_SkinBones.clear();
    plain.m_SkinBoneCount = 0;
    kgImportMesh shape = skinned;
    shape.m_SkinBones.clear();
    for (kmVector3& p : shape.m_Positions)
        p.z += 1.0f;
    auto write = [&](std::uint32_t kind, std::vector<kgImportMesh> meshes, const char* name) {
        kgImportMeshList list(meshes.begin(), meshes.end());
        kgVMeshXMdl model(kind);
        model.SetList(&list);
        kgModelCacheWriter writer;
        EXPECT_TRUE(model.WriteCacheImage(writer));
        const std::filesystem::path path = Scratch() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(writer.GetBuffer().data()),
                   std::streamsize(writer.GetBuffer().size()));
        return path.string();
    };
    const std::string skin = write(kgMODEL_KIND_SKIN, {skinned, plain}, "a.skin");
    const std::string mesh = write(kgMODEL_KIND_MESH, {shape}, "a.mesh");
    kgImportMesh level;
    ASSERT_TRUE(anmModelData::LoadLevel(level, raptor->m_Skeleton, skin.c_str(), mesh.c_str()));
    EXPECT_EQ(level.m_SkinBones.size(), skinned.m_SkinBones.size());
    EXPECT_FLOAT_EQ(level.m_Positions[0].z, skinned.m_Positions[0].z + 1.0f);
    // The offsets are the inverses of the bones' bind places.
    kgImportVector<kmMatrix> world;
    raptor->m_Skeleton.ComputeWorldMatrices(world);
    std::uint32_t bone = 0;
    ASSERT_TRUE(raptor->m_Skeleton.FindBone(level.m_SkinBones[0].m_Name, bone));
    EXPECT_NEAR(level.m_SkinBones[0].m_Offset._43, -world[bone]._43, 1e-5f);

    // A mesh file of another vertex count leaves the skin's own shape.
    shape.m_Positions.pop_back();
    shape.m_Normals.pop_back();
    shape.m_TexCoords.pop_back();
    shape.m_Colors.pop_back();
    shape.m_Indices.clear();
    shape.m_FaceMaterials.clear();
    const std::string shortMesh = write(kgMODEL_KIND_MESH, {shape}, "b.mesh");
    ASSERT_TRUE(anmModelData::LoadLevel(level, raptor->m_Skeleton, skin.c_str(), shortMesh.c_str()));
    EXPECT_FLOAT_EQ(level.m_Positions[0].z, skinned.m_Positions[0].z);
    EXPECT_TRUE(Warned("the skin's kept"));
    // No skinned mesh at all.
    const std::string unskinned = write(kgMODEL_KIND_SKIN, {plain}, "c.skin");
    EXPECT_FALSE(anmModelData::LoadLevel(level, raptor->m_Skeleton, unskinned.c_str(), mesh.c_str()));
}

TEST_F(anmGenotypeTranslatorTest, TheShippedModelsShareOneLayoutPerLevelSoThatGenesCanMixThem)
{
    // The levels mix two allele models bone by bone, vertex by vertex: every
    // model must have the same vertices, triangles and bone groups at a level.
    anmAnimationLibrary library("data/");
    krStringList models;
    for (const char* name : {"Compy", "Raptor", "Rex", "Trike", "Stego", "Brachio", "Mimus", "Anky"})
        models.Add(name);
    library.LoadModels(models);
    const anmModelData* first = library.GetModel(0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsComplete());
    for (int m = 1; m < 8; ++m) {
        const anmModelData* model = library.GetModel(m);
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->IsComplete()) << m;
        for (int level = 0; level < anmLEVEL_COUNT; ++level) {
            const kgImportMesh& a = first->m_Meshes[level];
            const kgImportMesh& b = model->m_Meshes[level];
            SCOPED_TRACE(std::string(model->m_Name.GetText()) + " level " + std::to_string(level));
            EXPECT_EQ(b.m_Positions.size(), a.m_Positions.size());
            EXPECT_TRUE(b.m_Indices == a.m_Indices);
            ASSERT_EQ(b.m_SkinBones.size(), a.m_SkinBones.size());
            for (std::size_t i = 0; i < a.m_SkinBones.size(); ++i) {
                EXPECT_STREQ(b.m_SkinBones[i].m_Name.GetText(), a.m_SkinBones[i].m_Name.GetText());
                EXPECT_TRUE(b.m_SkinBones[i].m_VertexIndices == a.m_SkinBones[i].m_VertexIndices);
            }
        }
    }
    // The nearest level is rich enough to give its tint (vertex 272) and the
    // far ones are lighter.
    EXPECT_GT(first->m_Meshes[0].m_Positions.size(), 272u);
    EXPECT_LT(first->m_Meshes[1].m_Positions.size(), first->m_Meshes[0].m_Positions.size());
    EXPECT_LT(first->m_Meshes[2].m_Positions.size(), first->m_Meshes[1].m_Positions.size());
}

TEST_F(anmGenotypeTranslatorTest, TheAttachPointsReadTheDecorationsAndThenTheDietValues)
{
    // Points 0-22 take the decoration slots; fingers and toes (23-34) the
    // diet values that follow them, which give every dinosaur the
    // extremities of its diet.
    saPhenotype p;
    for (int i = 0; i < saDECORATION_SLOT_COUNT; ++i)
        p.m_Decorations[i] = 100 + i;
    for (std::int32_t& v : p.m_DietValues)
        v = 14;
    std::int32_t indices[anmADORNMENT_POINT_COUNT];
    anmReadAdornments(p, indices);
    for (int point = 0; point < 23; ++point)
        EXPECT_EQ(indices[point], 100 + point) << point;
    for (int point = 23; point < 35; ++point)
        EXPECT_EQ(indices[point], 14) << point;
}

TEST_F(anmGenotypeTranslatorTest, EveryShippedModelIsAClosedShellWoundOneWayRound)
{
    // Each triangle edge is met once in each direction (no gap, no open cap,
    // no face turned against its neighbours), and the shell's volume has
    // the sign of the cameras' winding, so its front faces look out: a
    // camera from any side sees the outside of the body, not its inside.
    anmAnimationLibrary library("data/");
    krStringList models;
    for (const char* name : {"Compy", "Raptor", "Rex", "Trike", "Stego", "Brachio", "Mimus", "Anky"})
        models.Add(name);
    library.LoadModels(models);
    for (int m = 0; m < 8; ++m) {
        const anmModelData* model = library.GetModel(m);
        ASSERT_NE(model, nullptr);
        for (int level = 0; level < anmLEVEL_COUNT; ++level) {
            const kgImportMesh& mesh = model->m_Meshes[level];
            SCOPED_TRACE(std::string(model->m_Name.GetText()) + " level " + std::to_string(level));
            ASSERT_EQ(mesh.m_Indices.size() % 3, 0u);
            std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
            double volume = 0.0;
            for (std::size_t t = 0; t < mesh.m_Indices.size(); t += 3) {
                const std::uint32_t i[3] = {mesh.m_Indices[t], mesh.m_Indices[t + 1], mesh.m_Indices[t + 2]};
                for (int k = 0; k < 3; ++k)
                    ++edges[{i[k], i[(k + 1) % 3]}];
                const kmVector3& a = mesh.m_Positions[i[0]];
                const kmVector3& b = mesh.m_Positions[i[1]];
                const kmVector3& c = mesh.m_Positions[i[2]];
                volume += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                          double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                          double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
            }
            int open = 0, doubled = 0;
            for (const auto& [edge, count] : edges) {
                doubled += count > 1 ? 1 : 0;
                open += edges.count({edge.second, edge.first}) ? 0 : 1;
            }
            EXPECT_EQ(open, 0) << "edges without a neighbour the other way round";
            EXPECT_EQ(doubled, 0) << "edges of two faces wound the same way";
            // Stored counter-clockwise seen from outside, the turn the
            // park's right-handed cameras keep: a positive volume.
            EXPECT_GT(volume, 0.0);
        }
    }
}
