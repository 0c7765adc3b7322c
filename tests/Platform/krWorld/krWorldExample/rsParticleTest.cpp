// Particle residents on the port's Direct3D: the text form names the
// settings file and rebuilds the system from it, with room for at least a
// thousand particles; drawing advances each resident's system under its
// world matrix by the time elapsed on its own clock since it last advanced.
#include "ExampleWorldTestSupport.h"

#include "graph/kgParticleSettings.h"
#include "graph/kgParticleSystem.h"
#include "krWorldExample/src/rsParticle.h"

using wdexample::ExampleWorldTest;

namespace {

std::int64_t& ParticleNow()
{
    static std::int64_t s_Now = 0;
    return s_Now;
}
std::int64_t ReadParticleNow() { return ParticleNow(); }

class rsParticleTest : public ExampleWorldTest {
protected:
    void SetUp() override
    {
        ExampleWorldTest::SetUp();
        ParticleNow() = 1000;
        kgParticleSystem::SetTimeSource(&ReadParticleNow);
    }
    void TearDown() override
    {
        kgParticleSystem::SetTimeSource(nullptr);
        ExampleWorldTest::TearDown();
    }
    // The resident's own form with the quoted name replaced by the tail.
    static krString Form(rsParticle& particle, const std::string& tail)
    {
        krString text;
        particle.WriteTxt(text);
        const std::string form = text.GetText();
        return krString((form.substr(0, form.find('"', form.find("\"World\"") + 7)) + tail).c_str());
    }
    // A settings file asking for count particles, named as the particle
    // folder sees it.
    std::string Settings(const char* file, int count)
    {
        const std::string path =
            WriteFile(file, "[SETTINGS]\nNBPARTICLE = " + std::to_string(count) +
                                "\nLIFE_START = 10\nLIFE_END = 20\n"
                                "TEXTURE = ParticleDot.tga\nRSID = data/particle/ParticleAlpha.ini\n");
        return std::filesystem::relative(path, kgPARTICLE_FOLDER).string();
    }
};

TEST_F(rsParticleTest, EachEmitterAdvancesByItsOwnClockUnderItsWorldMatrixWhenDrawn)
{
    rsResidentID firstHandle, secondHandle;
    rsParticle* first = Create<rsParticle>("rsParticle", firstHandle);
    rsParticle* second = Create<rsParticle>("rsParticle", secondHandle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetClassID(), 16);
    EXPECT_EQ(first->GetSystem(), nullptr);
    PlaceCamera(kmVector3(0, -20, 5), kmVector3(0, 0, 0));
    Begin();
    first->Draw(); // no system yet: nothing
    EXPECT_EQ(CallCount(), 0u);
    End();

    krString text;
    first->WriteTxt(text);
    EXPECT_NE(std::string(text.GetText()).find("0.000000\"ParticleDefault.ini\""), std::string::npos);
    for (rsParticle* p : {first, second}) {
        int position = 0;
        EXPECT_FALSE(p->ReadTxt(text, position)); // the answer is always false
        EXPECT_EQ(position, text.GetLength());
        ASSERT_NE(p->GetSystem(), nullptr);
        EXPECT_EQ(p->GetSettings()->m_Count, 40);
        EXPECT_EQ(p->GetSystem()->m_ParticleCapacity, 1000);
        EXPECT_EQ(p->GetSystem()->GetVertexBuffer().GetVertexCount(), 6000u);
    }
    first->SetPosition(kmVector3(4, 5, 6));
    kgParticleSystem& a = *first->GetSystem();
    kgParticleSystem& b = *second->GetSystem();
    // Each clock started when its system was built, at t = 1000.
    EXPECT_EQ(a.m_LastTime, 1000);
    EXPECT_EQ(b.m_LastTime, 1000);

    // t = 1100: the first advances by 100 ms (a tenth of a second) under
    // its world matrix; the second, not drawn, does not advance.
    ParticleNow() = 1100;
    Begin();
    first->Draw();
    End();
    EXPECT_FLOAT_EQ(a.m_Step, 1.0f);
    EXPECT_EQ(a.m_LastTime, 1100);
    EXPECT_FLOAT_EQ(a.m_EmitterMatrix._41, 4.0f);
    EXPECT_FLOAT_EQ(a.m_EmitterMatrix._43, 6.0f);
    EXPECT_EQ(b.m_LastTime, 1000);

    // t = 1350: both drawn, each steps by the time since its own last
    // advance.
    ParticleNow() = 1350;
    first->SetPosition(kmVector3(-1, 0, 2));
    Begin();
    first->Draw();
    second->Draw();
    End();
    EXPECT_FLOAT_EQ(a.m_Step, 2.5f);
    EXPECT_FLOAT_EQ(a.m_EmitterMatrix._41, -1.0f);
    EXPECT_FLOAT_EQ(b.m_Step, 3.5f);

    // t = 1400 only the first is drawn, t = 1500 only the second.
    ParticleNow() = 1400;
    Begin();
    first->Draw();
    End();
    ParticleNow() = 1500;
    Begin();
    second->Draw();
    End();
    EXPECT_FLOAT_EQ(a.m_Step, 0.5f);
    EXPECT_FLOAT_EQ(b.m_Step, 1.5f);
    EXPECT_EQ(a.m_LastTime, 1400);
}

TEST_F(rsParticleTest, ReadingRebuildsTheSystemFromTheNamedFile)
{
    rsResidentID handle, copyHandle;
    rsParticle* particle = Create<rsParticle>("rsParticle", handle);
    rsParticle* copy = Create<rsParticle>("rsParticle", copyHandle);
    const std::string many = Settings("many.ini", 2000);
    int position = 0;
    // The reader answers false even when it read the whole text.
    EXPECT_FALSE(particle->ReadTxt(Form(*particle, "\"" + many + "\""), position));
    EXPECT_EQ(position, Form(*particle, "\"" + many + "\"").GetLength());
    EXPECT_STREQ(particle->GetFileName().GetText(), many.c_str());
    ASSERT_NE(particle->GetSystem(), nullptr);
    EXPECT_EQ(particle->GetSystem()->m_ParticleCapacity, 2000);

    // Written and read into another: the same file, a fresh system.
    PlaceCamera(kmVector3(0, -20, 5), kmVector3(0, 0, 0));
    Begin();
    particle->Draw();
    End();
    krString text;
    particle->WriteTxt(text);
    ParticleNow() = 2000;
    position = 0;
    EXPECT_FALSE(copy->ReadTxt(text, position));
    EXPECT_STREQ(copy->GetFileName().GetText(), many.c_str());
    EXPECT_EQ(copy->GetSystem()->m_LastTime, 2000);

    // Without a quoted name the current file is loaded again into a fresh
    // system (its clock started anew).
    EXPECT_EQ(particle->GetSystem()->m_LastTime, 1000);
    ParticleNow() = 3000;
    position = 0;
    EXPECT_FALSE(particle->ReadTxt(Form(*particle, ""), position));
    EXPECT_STREQ(particle->GetFileName().GetText(), many.c_str());
    EXPECT_EQ(particle->GetSystem()->m_LastTime, 3000);
    EXPECT_EQ(particle->GetSystem()->m_ParticleCapacity, 2000);

    // LoadSettings takes a new name; fifty asked still leave room for 1000.
    particle->LoadSettings(krString(Settings("few.ini", 50).c_str()));
    EXPECT_EQ(particle->GetSettings()->m_Count, 50);
    EXPECT_EQ(particle->GetSystem()->m_ParticleCapacity, 1000);

    // A form of another version is reported by the movable part; the
    // emitter is rebuilt from its current file all the same.
    ParticleNow() = 4000;
    Begin();
    particle->Draw();
    End();
    ParticleNow() = 5000;
    krTestReportCapture reports({rsERR_BAD_DATA});
    std::string bad = text.GetText();
    bad[0] = '1';
    position = 0;
    EXPECT_FALSE(particle->ReadTxt(krString(bad.c_str()), position));
    EXPECT_EQ(reports.Count(rsERR_BAD_DATA), 1u);
    EXPECT_EQ(particle->GetSystem()->m_LastTime, 5000);
    EXPECT_STREQ(particle->GetFileName().GetText(), Settings("few.ini", 50).c_str());
    EXPECT_EQ(particle->GetSettings()->m_Count, 50);
}

} // namespace
