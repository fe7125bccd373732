#include "signin/sharedstate.h"

#include "settings/oviksettings.h"

SharedState::SharedState(const QString &appVersion, const QString &dataFolder,
                         PasswordStore *passwordStore, bool autorunExists)
{
    m_session.AppVersion = appVersion;
    m_session.DataFolder = dataFolder;
    m_settings = std::make_unique<OvikSettings>(dataFolder, m_session.codePage, passwordStore,
                                                autorunExists);
}

SharedState::~SharedState()
{
    FreeSharedState();
}

void SharedState::addReleaseStep(std::function<void()> step)
{
    m_releaseSteps.push_back(std::move(step));
}

void SharedState::FreeSharedState()
{
    if (m_freed)
        return;
    m_freed = true;
    // The settings are written first, so that nothing after this can lose them.
    // They stay readable until the session itself goes, since windows being
    // released may still look at them.
    m_settings->Save();
    for (const auto &step : m_releaseSteps)
        step();
    m_releaseSteps.clear();
    m_session.ContactList.clear();
    m_session.GroupsByParent.clear();
    m_session.GroupList.clear();
    m_session.CountryList.clear();
}
