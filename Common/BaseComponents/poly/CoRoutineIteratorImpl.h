#pragma once
// Turns a callback-style listing into an iterator: the listing runs as a coroutine and pauses
// at every value it reports, which the consumer reads in place. Destroying the iterator before
// the end abandons the listing (its stack is unwound). An error raised by the listing ends it
// and is rethrown from the step that ran into it.

#include <functional>
#include <memory>

#include "BaseComponents/poly/CoRoutine.h"
#include "BaseComponents/poly/PolyContext.h"

namespace poly {

class CoRoutineIteratorImpl : public PolyIteratorImpl<PolyContext::EnumValue> {
public:
    using Value = PolyContext::EnumValue;
    using Job = std::function<void(const PolyContext::EnumCallback&)>;

    // Starts the job and advances to its first value.
    explicit CoRoutineIteratorImpl(Job job);
    ~CoRoutineIteratorImpl() override;

    Value* Get() override { return m_current; }
    const Value* Get() const override { return m_current; }
    void Next() override;
    bool Equals(const PolyIteratorImpl<Value>& other) const override;

    bool Ended() const { return m_ended; }

    // The shared end iterator.
    static common::counted_ptr<CoRoutineIteratorImpl> End();

private:
    using YieldFunction = CoRoutine::YieldFunction;

    CoRoutineIteratorImpl();  // the end iterator: no job, ended
    // The coroutine's body: the job, publishing every value it reports.
    void Run(const YieldFunction& yield);
    // Makes the value (alive in the job's frame) the current one and pauses the job.
    void Publish(Value& value, const YieldFunction& yield);
    void Step();

    Value* m_current = nullptr;
    std::unique_ptr<CoRoutine> m_coroutine;
    Job m_job;
    bool m_ended = false;
};

}  // namespace poly
