// Text forms of the 3-D tree: movable residents, their links, a camera with
// its target and the camera controller read the input in a small tree whose
// residents the input can name (also as their own parents), then the world
// matrices of every resident are computed and the forms written again.
#include <string>

#include "FuzzTarget.h"
#include "core/krMem.h"
#include "krResident/src/rsMovable.h"
#include "krResident/src/wdCameraCtrl.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"
#include "krResident/src/wdWorldFrame.h"
#include "krWorldExample/src/rsCamera.h"

TAVO_FUZZ_TARGET(MovableTree)
{
    // The readers work on text: the input up to its first zero byte.
    const std::string input(reinterpret_cast<const char*>(data), size);
    krString text(input.c_str());

    wdPrototype prototypes;
    wdPrototypeInit::RegisterAll();
    prototypes.Add(krNEW(krMEM_SLOT_DEFAULT, rsCamera));
    wdNameCtrl names;
    wdResidentCtrl residents;
    residents.CreateWorld();
    wdSelectCtrl selection;
    wdCameraCtrl cameras;
    {
        // "A" holds "B"; the camera "C" stands beside them.
        rsResidentID a, b, c;
        a.CreateResident(rsMovable::kClassID);
        b.CreateResident(rsMovable::kClassID);
        c.CreateResident(rsCamera::kClassID);
        names.SetName(a, krString("A"));
        names.SetName(b, krString("B"));
        names.SetName(c, krString("C"));
        auto* ra = dynamic_cast<rsMovable*>(a.Get());
        auto* rb = dynamic_cast<rsMovable*>(b.Get());
        auto* rc = dynamic_cast<rsMovable*>(c.Get());
        if (ra && rb && rc) {
            rb->SetParent(a);
            for (rsMovable* reader : {ra, rb, rc}) {
                int position = 0;
                reader->ReadTxt(text, position);
            }
            int position = 0;
            cameras.ReadTxt(text, position);
            wdWorldFrame::Advance();
            for (rsMovable* movable : {ra, rb, rc}) {
                kmMatrix world;
                movable->GetWorldMatrix(world);
                movable->SetWorldPosition(kmVector3(1.0f, 2.0f, 3.0f));
                krString form;
                movable->WriteTxt(form);
            }
            krString form;
            cameras.WriteTxt(form);
        }
        a.Destroy();
        b.Destroy();
        c.Destroy();
        residents.FlushDestroyed();
    }
    return 0;
}
