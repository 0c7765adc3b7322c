// Light residents on the port's Direct3D: they enter the world's light list
// when they get their id and leave it when unregistered; drawing moves the
// engine light to the world position; Use and Unuse put the light into the
// draw call, on or off after the resident's on flag, and the frame applies
// it to the device; the text form carries the on flag and the light.
#include "ExampleWorldTestSupport.h"

#include "krWorldExample/src/rsLight.h"

using wdexample::Block;
using wdexample::ExampleWorldTest;
using wdexample::XModel;

namespace {

class rsLightTest : public ExampleWorldTest {
protected:
    // The slot of the current draw call holding the light, -1 when none;
    // on tells whether it is switched on there.
    int SlotOf(const rsLight& light, bool& on)
    {
        kgEngineDrawCall* call = Calls().GetCurrent();
        for (int slot = 0; slot < kgEngineDrawCall::kLights; ++slot)
            if (call->GetLight(slot).GetID() == light.GetLight().GetID()) {
                on = call->IsLightOn(slot);
                return slot;
            }
        return -1;
    }
    std::vector<std::int32_t> ListedIDs()
    {
        std::vector<std::int32_t> ids;
        for (const rsResidentID& handle : m_pLights->GetLights())
            ids.push_back(handle.GetID());
        return ids;
    }
};

TEST_F(rsLightTest, LightsEnterTheListInOrderAndLeaveWhenUnregistered)
{
    rsResidentID first, second;
    rsLight* a = Create<rsLight>("rsLight", first);
    rsLight* b = Create<rsLight>("rsLight", second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetClassID(), 8);
    EXPECT_TRUE(a->IsOn());
    EXPECT_EQ(ListedIDs(), (std::vector<std::int32_t>{first.GetID(), second.GetID()}));
    first.Destroy();
    m_pResidents->FlushDestroyed();
    EXPECT_EQ(ListedIDs(), (std::vector<std::int32_t>{second.GetID()}));

    // A world without a light list keeps its lights in none.
    m_pLights.reset();
    EXPECT_EQ(g_pLightCtrl, nullptr);
    rsResidentID third;
    ASSERT_NE(Create<rsLight>("rsLight", third), nullptr);
    third.Destroy();
    m_pResidents->FlushDestroyed();
}

TEST_F(rsLightTest, DrawingPlacesTheLightAndUseAppliesItAfterTheOnFlag)
{
    rsResidentID handle;
    rsLight* light = Create<rsLight>("rsLight", handle);
    ASSERT_FALSE(light->GetLight().IsEmpty());
    kgColor colour;
    light->GetAmbient(colour);
    EXPECT_EQ(colour.GetARGB(), 0xFF404040u);
    light->GetDiffuse(colour);
    EXPECT_EQ(colour.GetARGB(), 0xFF808080u);
    light->GetSpecular(colour);
    EXPECT_EQ(colour.GetARGB(), 0xFF000000u);
    EXPECT_FLOAT_EQ(light->GetRange(), 100.0f);
    // 10 percent left at the range: (100 / 10 - 1) / range squared.
    EXPECT_FLOAT_EQ(light->GetLight().GetLight()->GetAttenuation2(), 9.0f / 10000.0f);

    light->SetPosition(kmVector3(5, 6, 7));
    light->Draw();
    const kmVector3 at = light->GetLight().GetLight()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 5);
    EXPECT_FLOAT_EQ(at.y, 6);
    EXPECT_FLOAT_EQ(at.z, 7);

    const std::int32_t mesh =
        m_pBank->AddMesh(krString(WriteFile("block.x", XModel({Block{0, 0, 0, 1, 1, 1}})).c_str()));
    Recording device(*m_pEngine);
    Begin();
    m_pBank->Draw(mesh, kmMatrix()); // no light used yet: none sent
    End();
    EXPECT_EQ(device->Count("SetLight"), 0u);
    Begin();
    bool on = false;
    light->Use();
    ASSERT_GE(SlotOf(*light, on), 0);
    EXPECT_TRUE(on);
    EXPECT_TRUE(light->GetLight().IsEnabled());
    m_pBank->Draw(mesh, kmMatrix()); // a lit draw call carries the light
    End();
    EXPECT_GE(device->Count("SetLight"), 1u);
    EXPECT_GE(device->Count("LightEnable"), 1u);

    // Off: Use and Unuse both put it into the call switched off.
    Begin();
    light->SetOn(false);
    light->Use();
    ASSERT_GE(SlotOf(*light, on), 0);
    EXPECT_FALSE(on);
    EXPECT_FALSE(light->GetLight().IsEnabled());
    light->SetOn(true);
    light->Use();
    light->Unuse();
    SlotOf(*light, on);
    EXPECT_FALSE(on);
    End();
}

TEST_F(rsLightTest, TheTextFormCarriesTheOnFlagAndTheLight)
{
    rsResidentID sourceHandle, copyHandle;
    rsLight* source = Create<rsLight>("rsLight", sourceHandle);
    rsLight* copy = Create<rsLight>("rsLight", copyHandle);
    source->SetRange(50.0f);
    source->SetDiffuse(kgColor(0xFF112233u));
    source->SetPosition(kmVector3(1, 2, 3));
    source->Draw();
    krString text;
    source->WriteTxt(text);
    int position = 0;
    ASSERT_TRUE(copy->ReadTxt(text, position));
    EXPECT_EQ(position, text.GetLength());
    EXPECT_FLOAT_EQ(copy->GetRange(), 50.0f);
    kgColor diffuse;
    copy->GetDiffuse(diffuse);
    EXPECT_EQ(diffuse.GetARGB(), 0xFF112233u);
    kmVector3 where;
    copy->GetPosition(where);
    EXPECT_FLOAT_EQ(where.z, 3.0f);
    EXPECT_TRUE(copy->IsOn());

    // A form whose on flag is 0 reads as off, and Use then switches it off.
    std::string form = text.GetText();
    form[form.rfind('\n') + 1] = '0';
    position = 0;
    ASSERT_TRUE(copy->ReadTxt(krString(form.c_str()), position));
    EXPECT_FALSE(copy->IsOn());
    Begin();
    copy->Use();
    bool on = true;
    ASSERT_GE(SlotOf(*copy, on), 0);
    EXPECT_FALSE(on);
    End();

    // Another version is refused and changes nothing.
    krTestReportCapture reports({rsERR_BAD_DATA});
    form[0] = '1';
    position = 0;
    EXPECT_FALSE(copy->ReadTxt(krString(form.c_str()), position));
    EXPECT_EQ(reports.Count(rsERR_BAD_DATA), 1u);
    EXPECT_FALSE(copy->IsOn());
}

} // namespace
