// Movie files: the filter graph opening the input, connecting its video to
// one of the engine's renderers and decoding every frame (unpaced) to the end.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <string>

#include "Port/dshow/DShow.h"
#include "graph/kgColorTypeDx8.h"
#include "video/kvVideoRenderer.h"

TAVO_FUZZ_TARGET(VideoFile)
{
    port::SetVideoPacing(false);
    tavofuzz::InputFile file(data, size, "video/fuzz.mpg");
    port::IGraphBuilder* graph = nullptr;
    if (port::FAILED(port::CreateFilterGraph(port::IID_IGraphBuilder, reinterpret_cast<void**>(&graph))))
        return 0;
    const std::string narrow = file.Path();
    std::u16string path(narrow.begin(), narrow.end());
    port::IBaseFilter* source = nullptr;
    if (port::SUCCEEDED(graph->AddSourceFilter(path.c_str(), u"Source Filter", &source))) {
        // Inputs of odd size go to the texture renderer (16-bit, tiled,
        // choosing its format on a second attempt), even ones to the
        // back-buffer renderer.
        port::HRESULT made = port::S_OK;
        kvVideoRenderer* renderer = nullptr;
        kvTextureRenderer* textures = nullptr;
        if (size & 1) {
            textures = new kvTextureRenderer(nullptr, &made);
            textures->SetTextureLimits(32, 32, 1u << kgCOLOR_X4R4G4B4);
            renderer = textures;
        } else {
            auto* back = new kvBackBufferRenderer(nullptr, &made);
            back->SetTargetColorType(kgCOLOR_X8R8G8B8);
            back->SetBackBufferSize(64, 64);
            renderer = back;
        }
        graph->AddFilter(renderer, u"TEXTURE RENDERER");
        port::HRESULT connected = graph->ConnectVideo(source, renderer);
        if (port::FAILED(connected) && textures) {
            textures->ChooseFormat();
            connected = graph->ConnectVideo(source, renderer);
        }
        if (port::SUCCEEDED(connected)) {
            port::IMediaControl* control = nullptr;
            port::IMediaEventEx* events = nullptr;
            graph->QueryInterface(port::IID_IMediaControl, reinterpret_cast<void**>(&control));
            graph->QueryInterface(port::IID_IMediaEventEx, reinterpret_cast<void**>(&events));
            if (port::SUCCEEDED(control->Run())) {
                // Every frame is taken at once, so that none is dropped.
                long code = 0;
                port::LONG_PTR p1 = 0, p2 = 0;
                for (int i = 0; i < 20000; ++i) {
                    if (renderer->WaitForFrame(0))
                        renderer->ReleaseFrame();
                    if (port::SUCCEEDED(events->GetEvent(&code, &p1, &p2, 1)))
                        break;
                }
            }
            control->Stop();
            events->Release();
            control->Release();
        }
        source->Release();
    }
    graph->Release();
    return 0;
}
