#pragma once
// Owns what the whole run shares: the session with its lists and the settings, and
// releases it all exactly once at the end, writing the settings file.

#include "core/session.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class OvikSettings;
class PasswordStore;

class SharedState
{
public:
    // Fills the session's version and data folder, then creates the settings, which
    // read the settings file of dataFolder at once.
    SharedState(const QString &appVersion, const QString &dataFolder, PasswordStore *passwordStore,
                bool autorunExists);
    ~SharedState();
    SharedState(const SharedState &) = delete;
    SharedState &operator=(const SharedState &) = delete;

    Session &session() { return m_session; }
    OvikSettings &settings() { return *m_settings; }

    // Work to do after the settings were written, in the order added: the windows
    // register their own release here.
    void addReleaseStep(std::function<void()> step);

    // Writes the settings file, runs the release steps, then frees contacts, groups
    // and countries. Also runs when the desktop session ends; later calls do nothing.
    void FreeSharedState();
    bool freed() const { return m_freed; }

private:
    Session m_session;
    std::unique_ptr<OvikSettings> m_settings;
    std::vector<std::function<void()>> m_releaseSteps;
    bool m_freed = false;
};
