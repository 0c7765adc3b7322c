// The saved block of an attraction behaviour, read into a small fence (one
// food element, two dinosaurs: slots 0 the bite, 1 and 2 the attacks on the
// two dinosaurs; planner ids 101 and 102). The first byte chooses the save
// version (36 to 45: the layouts and the versions that read nothing); the
// behaviour and its planners then run a few ticks and go.
//
// Seeds (little-endian int32 unless noted): "v45_booking": byte 9; 3 slot
// flags (int32 3, bytes 1 1 1); 1 element item {byte free 1, int32 result 0,
// 1 booking {phase 1, planner 101, slot 0, byte instant 0}}; 2 dinosaur items
// {free, result, x, y, int16 damage, byte started, int32 reaction -1, no
// bookings}; the ground {free, result, no bookings}; counter 2; no
// encounters. "v44_encounter": byte 8; the same without the element's booking
// and the instant bytes, the second dinosaur item booked by 101 on slot 2 in
// phase 2, one encounter {101, 1}. "v37_layout": byte 1; no slot flags, item
// blocks of booking counts only, no counter, no encounters.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "Port/crt/PortRand.h"
#include "tests/AI/ShowBehavior/asFakeWorld.h"

TAVO_FUZZ_TARGET(AttractionBehavior)
{
    const std::int32_t version = 36 + tavofuzz::TakeByte(data, size) % 10;
    {
        asfake::World w;
        tavofuzz::InputStream s(data, size);
        w.behavior->Load(s, version, false);
        // Whatever was loaded must run and come apart cleanly.
        port::srand(1);
        for (int i = 0; i < 3; ++i) {
            w.pa->Update(0.5f);
            w.pt->Update(0.5f);
            w.behavior->Update(0.5f);
            w.a.m_Idle = w.t.m_Idle = true;
        }
    }
    return 0;
}
