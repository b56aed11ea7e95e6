/*
 * Each step resumes the job until Publish stores a pointer to the next value and yields; a step
 * that leaves m_current null has reached the end.
 */
#include "BaseComponents/poly/CoRoutineIteratorImpl.h"

namespace poly {

CoRoutineIteratorImpl::CoRoutineIteratorImpl() : m_ended(true) {}

CoRoutineIteratorImpl::CoRoutineIteratorImpl(Job job) : m_job(std::move(job)) {
    m_coroutine = std::make_unique<CoRoutine>([this](const YieldFunction& yield) { Run(yield); });
    Step();
}

// m_job is declared after m_coroutine, so the default order would destroy it first.
CoRoutineIteratorImpl::~CoRoutineIteratorImpl() {
    // The listing's frames may refer to the job: unwind them before the job goes.
    m_coroutine.reset();
}

void CoRoutineIteratorImpl::Run(const YieldFunction& yield) {
    m_job([this, &yield](Value& value) { Publish(value, yield); });
}

void CoRoutineIteratorImpl::Publish(Value& value, const YieldFunction& yield) {
    m_current = &value;
    yield();
}

// A job with two values takes three steps: the constructor's, then two from Next, the last of
// which finds no value.
void CoRoutineIteratorImpl::Step() {
    m_current = nullptr;
    try {
        m_coroutine->Resume();
    } catch (...) {
        m_ended = true;
        throw;
    }
    if (m_current == nullptr) {
        m_ended = true;
    }
}

void CoRoutineIteratorImpl::Next() {
    if (!m_ended) {
        Step();
    }
}

// Only ended iterators are equal; a live one differs even from itself.
bool CoRoutineIteratorImpl::Equals(const PolyIteratorImpl<Value>& other) const {
    const auto* o = dynamic_cast<const CoRoutineIteratorImpl*>(&other);
    return o != nullptr && m_ended && o->m_ended;
}

common::counted_ptr<CoRoutineIteratorImpl> CoRoutineIteratorImpl::End() {
    static const common::counted_ptr<CoRoutineIteratorImpl> end(new CoRoutineIteratorImpl);
    return end;
}

}  // namespace poly
