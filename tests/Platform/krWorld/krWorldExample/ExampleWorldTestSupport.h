// A started engine (the port's Direct3D on the off-screen driver) and a world
// of its own for the tests of the example residents: prototypes with the
// example classes, names, residents with the root, selection, the camera
// controller, the light list and the static mesh bank, made in the world
// set-up's order and destroyed in reverse. Ids restart at 0, as in a fresh
// run. Also writes small .x models into the test's scratch folder.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Platform/Libs/krLib/graph/kgFrameTestSupport.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgMesh.h"
#include "krResident/src/rsResident.h"
#include "krResident/src/wdCameraCtrl.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"
#include "krWorldExample/src/wdLightCtrl.h"
#include "krWorldExample/src/wdPrototypeExample.h"
#include "krWorldExample/src/wdStaticMeshBank.h"

namespace wdexample {

// An axis-aligned block of the model, in world units.
struct Block {
    float x0, y0, z0, x1, y1, z1;
};

// A static .x model with one mesh record per block, each under a frame of
// its own; the file holds centimetres (the reader's root scale is 0.01).
inline std::string XModel(const std::vector<Block>& blocks)
{
    std::ostringstream x;
    x << "xof 0303txt 0032\n";
    int n = 0;
    for (const Block& b : blocks) {
        const float lo[3] = {b.x0 * 100, b.y0 * 100, b.z0 * 100}, hi[3] = {b.x1 * 100, b.y1 * 100, b.z1 * 100};
        x << "Frame Part" << n << " {\n FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, "
          << "0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }\n Mesh Block" << n << " {\n  8;\n";
        for (int c = 0; c < 8; ++c)
            x << "  " << (c & 1 ? hi[0] : lo[0]) << ";" << (c & 2 ? hi[1] : lo[1]) << ";" << (c & 4 ? hi[2] : lo[2])
              << ";" << (c == 7 ? ";" : ",") << "\n";
        // Two triangles of the bottom and two of the top are enough to use
        // every corner.
        x << "  4;\n  3;0,1,2;,\n  3;1,3,2;,\n  3;4,6,5;,\n  3;5,6,7;;\n"
          << "  MeshMaterialList { 1; 4; 0,0,0,0;; Material { 0.8;0.8;0.8;1.0;; 0.0; 0.0;0.0;0.0;; "
          << "0.0;0.0;0.0;; } }\n }\n}\n";
        ++n;
    }
    return x.str();
}

class ExampleWorldTest : public kgFrameTest {
protected:
    void SetUp() override
    {
        kgFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(wdResidentCtrl::RestartIDs());
        m_pPrototype = std::make_unique<wdPrototype>();
        wdPrototypeInit::RegisterAll();
        wdPrototypeExample::RegisterAll();
        m_pNames = std::make_unique<wdNameCtrl>();
        m_pResidents = std::make_unique<wdResidentCtrl>();
        {
            krTestReportCapture quiet({krERR_WARNING});
            m_pResidents->CreateWorld();
        }
        m_pSelect = std::make_unique<wdSelectCtrl>();
        m_pCameras = std::make_unique<wdCameraCtrl>();
        m_pLights = std::make_unique<wdLightCtrl>();
        m_pBank = std::make_unique<wdStaticMeshBank>();
    }
    void TearDown() override
    {
        m_pBank.reset();
        m_pLights.reset();
        m_pCameras.reset();
        m_pSelect.reset();
        m_pResidents.reset();
        m_pNames.reset();
        m_pPrototype.reset();
        kgFrameTest::TearDown();
        if (!m_Scratch.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_Scratch, ec);
        }
    }

    // A projection that takes in these small scenes around the origin: the
    // engine leaves out calls wholly out of view, and a test that counts the
    // triangles the device draws needs its meshes in view.
    static void ViewWholeScene(port::IDirect3DDevice8& device)
    {
        port::D3DMATRIX wide{};
        wide._11 = wide._22 = wide._33 = 0.01f;
        wide._44 = 1.0f;
        device.SetTransform(port::D3DTS_VIEW, &wide);
        wide._11 = wide._22 = wide._33 = 1.0f;
        device.SetTransform(port::D3DTS_PROJECTION, &wide);
    }

    const std::filesystem::path& Scratch()
    {
        if (m_Scratch.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            m_Scratch =
                std::filesystem::temp_directory_path() / ("tavo_" + std::string(info->test_suite_name()) + "_" +
                                                          std::string(info->name()) + "_" + std::to_string(::getpid()));
            std::filesystem::remove_all(m_Scratch);
            std::filesystem::create_directories(m_Scratch);
        }
        return m_Scratch;
    }
    // Triangles of every mesh of a bank entry: what the device must draw for
    // it, whether the engine draws the meshes one by one or merged.
    std::uint64_t Triangles(std::int32_t index) const
    {
        std::uint64_t n = 0;
        for (const kgMesh* mesh : *m_pBank->GetMeshes(index))
            for (std::uint32_t batch = 0; batch < mesh->GetBatchCount(); ++batch)
                n += std::uint64_t(mesh->GetIndexCount(batch)) / 3;
        return n;
    }
    std::string WriteFile(const char* name, const std::string& text)
    {
        const std::filesystem::path path = Scratch() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // A new resident of the class, by its class name, and its object.
    template <class T>
    T* Create(const char* className, rsResidentID& handle)
    {
        rsResident* prototype = g_pPrototype->FindByName(className);
        handle.CreateResident(prototype ? prototype->GetClassID() : -1);
        return dynamic_cast<T*>(handle.Get());
    }

    // The draw calls committed since the scene began.
    std::uint32_t CallCount() { return Calls().GetCurrentIndex(); }
    const kmMatrix& WorldOf(std::uint32_t call)
    {
        return Calls().GetWorldMatrix(Calls().GetCall(call)->GetWorldIndex());
    }

    // The engine camera of the world at eye, looking at target, z up, made
    // current so that its view matrix follows.
    void PlaceCamera(const kmVector3& eye, const kmVector3& target)
    {
        kgCameraID& camera = g_pCameraCtrl->GetEngineCamera();
        camera.SetPosition(eye);
        camera.SetTarget(target);
        camera.SetUp(kmVector3(0, 0, 1));
        camera.SetProjection(1.0f, float(kWidth) / float(kHeight), 0.5f, 500.0f);
        camera.Use();
    }

    std::unique_ptr<wdPrototype> m_pPrototype;
    std::unique_ptr<wdNameCtrl> m_pNames;
    std::unique_ptr<wdResidentCtrl> m_pResidents;
    std::unique_ptr<wdSelectCtrl> m_pSelect;
    std::unique_ptr<wdCameraCtrl> m_pCameras;
    std::unique_ptr<wdLightCtrl> m_pLights;
    std::unique_ptr<wdStaticMeshBank> m_pBank;
    std::filesystem::path m_Scratch;
};

// p as a row vector times m.
inline kmVector3 Transform(const kmMatrix& m, const kmVector3& p)
{
    return kmVector3(p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                     p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43);
}

} // namespace wdexample
