#pragma once
// The about page: the product's picture and logo, its version, a link to the list of
// supported countries and one to the service's web site.

#include "ui/widgets/tframecustompage.h"

#include <QUrl>

class LinkLabel;
class QLabel;
class UserFeedback;

class TFrameHome : public TFrameCustomPage
{
    Q_OBJECT

public:
    TFrameHome(UserFeedback &feedback, const QUrl &webUrl, QWidget *parent = nullptr);

    void setVersion(const QString &appVersion);
    // The country list's address; the link shows only when there is one.
    void setCountriesUrl(const QString &address);
    QString countriesUrl() const;

private:
    UserFeedback &m_feedback;
    QUrl m_webUrl;
    QLabel *m_version;
    LinkLabel *m_countries;
};
