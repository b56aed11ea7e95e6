#pragma once
// A coroutine on a fiber of the calling thread: Resume runs the body until it yields or ends;
// destroying an unfinished coroutine unwinds the body's stack first. An exception that leaves
// the body is caught on the fiber and rethrown by the Resume that ran into it.

#include <exception>
#include <functional>

namespace poly {

class CoRoutine {
public:
    enum State { Running = 0, Suspended = 1, Finished = 2, Dying = 3 };

    using YieldFunction = std::function<void()>;
    using Body = std::function<void(const YieldFunction&)>;

    // Thrown inside a dying coroutine to unwind its stack; only the coroutine catches it.
    class EuthanasiaException {};

    explicit CoRoutine(Body body);
    ~CoRoutine();
    CoRoutine(const CoRoutine&) = delete;
    CoRoutine& operator=(const CoRoutine&) = delete;

    // A thread that is not yet a fiber becomes one here.
    void Resume();
    // Only from inside the body.
    void Yield();

    int GetState() const { return m_state; }

private:
    static void FiberMain(void* self);
    // Enters the body's fiber in `state` from the calling thread, which becomes a fiber first
    // when it is none; returns when the body yields or ends.
    void SwitchIn(int state);

    int m_state = Suspended;
    void* m_fiber = nullptr;
    Body m_body;
    void* m_caller = nullptr;
    std::exception_ptr m_error;
};

}  // namespace poly
