/*
 * Control passes between two fibers by way of m_state: SwitchIn stores why it enters and switches
 * to the body, and Yield or the end of FiberMain stores the outcome and switches back to m_caller.
 */
#include "BaseComponents/poly/CoRoutine.h"

#include <new>

#include "Platform/win32/Fiber.h"

namespace poly {

CoRoutine::CoRoutine(Body body) : m_body(std::move(body)) {
    m_fiber = win32::CreateFiber(0x4000, &CoRoutine::FiberMain, this);
    if (m_fiber == nullptr) {
        throw std::bad_alloc();
    }
}

CoRoutine::~CoRoutine() {
    // A body that was never resumed is entered too: FiberMain sees Dying and throws before calling
    // it. Deleting the fiber alone would free its stack without running the destructors on it.
    if (m_state != Finished) {
        SwitchIn(Dying);
    }
    win32::DeleteFiber(m_fiber);
}

void CoRoutine::SwitchIn(int state) {
    m_state = state;
    m_caller = win32::GetCurrentFiber();
    if (m_caller == nullptr) {
        m_caller = win32::ConvertThreadToFiber(nullptr);
    }
    win32::SwitchToFiber(m_fiber);
}

void CoRoutine::Resume() {
    if (m_state == Finished) {
        return;
    }
    SwitchIn(Running);
    if (m_error) {
        std::exception_ptr error = std::move(m_error);
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

void CoRoutine::Yield() {
    m_state = Suspended;
    win32::SwitchToFiber(m_caller);
    if (m_state == Dying) {
        throw EuthanasiaException();
    }
}

void CoRoutine::FiberMain(void* parameter) {
    CoRoutine* self = static_cast<CoRoutine*>(parameter);
    try {
        if (self->m_state == Dying) {
            throw EuthanasiaException();
        }
        self->m_body([self] { self->Yield(); });
    } catch (const EuthanasiaException&) {
    } catch (...) {
        // Nothing may unwind past the fiber's first frame: hand the error to the consumer.
        self->m_error = std::current_exception();
    }
    // Returning from a fiber's function would end the whole thread, so control leaves by a switch.
    for (;;) {
        self->m_state = Finished;
        win32::SwitchToFiber(self->m_caller);
    }
}

}  // namespace poly
