#pragma once

#include "engine/engine.h"
#include "link/portsession.h"
#include "platform/desktop.h"
#include "table/cvtable.h"

// The parts an engine test sets up or looks into, past the entry points
// the front ends have.
struct EngineInternals
{
    static CvTable &table(Engine &e) { return e.m_table; }
    static Answer &answer(Engine &e) { return e.m_answer; }
    static PortSession &session(Engine &e) { return *e.m_session; }
    static Desktop &desktop(Engine &e) { return *e.m_desktop; }
};
