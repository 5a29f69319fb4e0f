#include "core/operation.h"

Operation::Operation(OperationGate &gate) : m_gate(gate), m_ok(!gate.m_busy)
{
    if (m_ok)
        gate.m_busy = true;
}

Operation::~Operation()
{
    if (!m_ok)
        return;
    m_gate.m_busy = false;
    if (m_gate.m_whenIdle)
        m_gate.m_whenIdle();
}
