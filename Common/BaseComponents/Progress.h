#pragma once
// Progress reporting of long loads. Loaders report through the process-wide CurrentProgress;
// the screens install their display (a BasicProgress) around a load.

#include <string>

#include "BaseComponents/Singleton.h"

namespace common {

// Base of every progress display; on its own it shows nothing.
class BasicProgress {
public:
    BasicProgress() = default;
    BasicProgress(const BasicProgress&) = delete;
    BasicProgress& operator=(const BasicProgress&) = delete;
    virtual ~BasicProgress() = default;

    virtual void SetRange(double min, double max);
    virtual void GetRange(double& min, double& max) const;
    virtual void SetText(const std::wstring& text);
    // Returns whether the display took the position.
    virtual bool SetPosition(double position);
    virtual void Reset();
    // The load is over; `result` is the loader's.
    virtual void End(int result);
};

class CurrentProgress {
public:
    static CurrentProgress& Instance();

    // Installs a display for the duration of a load and takes it down again, also when the
    // load throws, so that no finished display is left installed.
    class Scope {
    public:
        explicit Scope(BasicProgress* display);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BasicProgress* m_previous;
    };

    BasicProgress* Get() const { return m_current; }
    void Set(BasicProgress* display) { m_current = display; }

    // 0 and 100 when no display is installed.
    void GetRange(double& min, double& max) const;
    void SetText(const std::wstring& text);
    // True when no display is installed.
    bool SetPosition(double position);

private:
    BasicProgress* m_current = nullptr;
};

}  // namespace common
