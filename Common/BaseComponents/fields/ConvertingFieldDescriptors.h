#pragma once
// The converting kinds (kind 2): a float is shown, computed from the stored field on every
// read and converted back on every write: scaled numbers, angles (radians shown in degrees),
// cosines (shown as the angle in degrees), speeds (per epoch shown per second) and times
// (epochs shown in seconds).

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "BaseComponents/GameTime.h"
#include "BaseComponents/fields/FieldDescriptor.h"
#include "BaseComponents/math/Constants.h"

namespace common {

template <class Stored>
class ConvertingFieldDescriptor : public FloatFieldDescriptor {
public:
    // The shown value, kept in the descriptor until the next read.
    const void* GetValue() override {
        m_shown = Show(*static_cast<const Stored*>(m_address));
        return &m_shown;
    }
    void SetValue(const void* value) override {
        *static_cast<Stored*>(m_address) = Store(*static_cast<const float*>(value));
    }

protected:
    ConvertingFieldDescriptor(Stored* field, std::wstring name, float step, float minimum,
                              float maximum)
        : FloatFieldDescriptor(static_cast<void*>(field), std::move(name), step, minimum, maximum) {
    }

    virtual float Show(Stored stored) const = 0;
    virtual Stored Store(float shown) const = 0;

private:
    float m_shown = 0.0f;
};

// Shown = stored / scale.
class ScaledFieldDescriptor : public ConvertingFieldDescriptor<float> {
public:
    ScaledFieldDescriptor(float* field, std::wstring name, float scale, float step, float minimum,
                          float maximum)
        : ConvertingFieldDescriptor(field, std::move(name), step, minimum, maximum), Scale(scale) {}

    static std::unique_ptr<ScaledFieldDescriptor> Create(float* field, std::wstring name,
                                                         float scale, float step, float minimum,
                                                         float maximum) {
        return std::make_unique<ScaledFieldDescriptor>(field, std::move(name), scale, step, minimum,
                                                       maximum);
    }

    float Scale;

protected:
    float Show(float stored) const override { return stored / Scale; }
    float Store(float shown) const override { return Scale * shown; }
};

}  // namespace common

namespace objects {
namespace descriptors {

// The limits of the descriptors' angle, speed and time fields: no minimum below -1, no maximum.
template <class Derived, class T>
std::unique_ptr<Derived> CreateUnboundedField(T* field, std::wstring name, float step) {
    return std::make_unique<Derived>(field, std::move(name), step, -1.0f, math::MaxFloat);
}

// Radians shown in degrees.
template <class T>
class AngleFieldDescriptor : public common::ConvertingFieldDescriptor<T> {
public:
    AngleFieldDescriptor(T* field, std::wstring name, float step, float minimum, float maximum)
        : common::ConvertingFieldDescriptor<T>(field, std::move(name), step, minimum, maximum) {}

    static std::unique_ptr<AngleFieldDescriptor> Create(T* field, std::wstring name) {
        return CreateUnboundedField<AngleFieldDescriptor>(field, std::move(name), 0.25f);
    }

protected:
    float Show(T stored) const override { return static_cast<float>(stored) * math::RadToDeg; }
    T Store(float shown) const override { return static_cast<T>(shown * math::DegToRad); }
};

// The cosine of an angle, shown as the angle in degrees.
class CosFieldDescriptor : public common::ConvertingFieldDescriptor<float> {
public:
    CosFieldDescriptor(float* field, std::wstring name, float step, float minimum, float maximum)
        : ConvertingFieldDescriptor(field, std::move(name), step, minimum, maximum) {}

protected:
    float Show(float stored) const override { return std::acos(stored) * math::RadToDeg; }
    float Store(float shown) const override { return std::cos(shown * math::DegToRad); }
};

// A per-epoch rate shown per second.
template <class T>
class SpeedFieldDescriptor : public common::ConvertingFieldDescriptor<T> {
public:
    SpeedFieldDescriptor(T* field, std::wstring name, float step, float minimum, float maximum)
        : common::ConvertingFieldDescriptor<T>(field, std::move(name), step, minimum, maximum) {}

    static std::unique_ptr<SpeedFieldDescriptor> Create(T* field, std::wstring name) {
        return CreateUnboundedField<SpeedFieldDescriptor>(field, std::move(name), 0.1f);
    }

protected:
    float Show(T stored) const override {
        return static_cast<float>(stored) * common::EpochsPerSecond;
    }
    T Store(float shown) const override { return static_cast<T>(shown * common::SecondsPerEpoch); }
};

// A count of epochs shown in seconds; written back truncated toward zero.
template <class T>
class TimeFieldDescriptor : public common::ConvertingFieldDescriptor<T> {
public:
    TimeFieldDescriptor(T* field, std::wstring name, float step, float minimum, float maximum)
        : common::ConvertingFieldDescriptor<T>(field, std::move(name), step, minimum, maximum) {}

    static std::unique_ptr<TimeFieldDescriptor> Create(T* field, std::wstring name) {
        return CreateUnboundedField<TimeFieldDescriptor>(field, std::move(name), 0.25f);
    }

protected:
    float Show(T stored) const override {
        return common::TicksToSeconds(static_cast<std::int32_t>(stored));
    }
    T Store(float shown) const override { return static_cast<T>(common::SecondsToTicks(shown)); }
};

}  // namespace descriptors
}  // namespace objects
