/*
 * Builds the about page at fixed positions inside one panel and opens web addresses through the
 * feedback object when a link is clicked. The site's address is fixed at construction, while the
 * version and the country list's address arrive later through their setters. The country link's
 * tool tip is the one place where that address is kept: setCountriesUrl writes it, and the click
 * handler reads it back through countriesUrl.
 */
#include "tframehome.h"

#include "core/userfeedback.h"
#include "ui/uiresources.h"
#include "ui/widgets/linklabel.h"

#include <QLabel>

namespace {
QLabel *picture(QWidget *parent, const QString &name, const QRect &geometry, const QString &object)
{
    auto *label = new QLabel(parent);
    label->setObjectName(object);
    label->setGeometry(geometry);
    label->setPixmap(
        QPixmap::fromImage(UiResources::image(name, geometry.size(), parent->devicePixelRatioF())));
    return label;
}
} // namespace

TFrameHome::TFrameHome(UserFeedback &feedback, const QUrl &webUrl, QWidget *parent)
    : TFrameCustomPage(parent), m_feedback(feedback), m_webUrl(webUrl)
{
    setObjectName(QStringLiteral("FrameHome"));
    QFont bold = font();
    bold.setBold(true);
    // Set on the page before the children are made; those without a font of their own take the
    // bold face from it.
    setFont(bold);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(3, 50, 438, 200);

    picture(panel, QStringLiteral("product"), QRect(0, 22, 170, 156), QStringLiteral("Image1"));
    picture(panel, QStringLiteral("logo"), QRect(196, 30, 174, 28), QStringLiteral("Image2"));

    m_version = new QLabel(panel);
    m_version->setObjectName(QStringLiteral("Label1"));
    m_version->setGeometry(200, 66, 230, 16);

    // The links keep a plain face of their own on the bold page.
    QFont plain = bold;
    plain.setBold(false);
    m_countries = new LinkLabel(tr("List of supported countries"), panel);
    m_countries->setObjectName(QStringLiteral("Label2"));
    // The font comes before adjustSize, which measures the text in the face the label has at that
    // moment.
    m_countries->setFont(plain);
    m_countries->move(200, 94);
    m_countries->adjustSize();
    // Stays hidden until setCountriesUrl brings an address that is not empty.
    m_countries->hide();
    // The address is read at the click, so a later setCountriesUrl needs no new connection.
    connect(m_countries, &LinkLabel::clicked, this,
            [this] { m_feedback.OpenWebAddress(QUrl(countriesUrl())); });

    auto *notice = new QLabel(tr("Thank you for choosing OvikClient!"), panel);
    notice->setObjectName(QStringLiteral("Label3"));
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignRight | Qt::AlignTop);
    notice->setGeometry(320, 140, 110, 39);

    auto *site = new LinkLabel(m_webUrl.toString(), panel);
    site->setObjectName(QStringLiteral("Label4"));
    site->setFont(plain);
    site->move(200, 114);
    site->adjustSize();
    connect(site, &LinkLabel::clicked, this, [this] { m_feedback.OpenWebAddress(m_webUrl); });
}

void TFrameHome::setVersion(const QString &appVersion)
{
    m_version->setText(tr("Version ") + appVersion);
}

void TFrameHome::setCountriesUrl(const QString &address)
{
    m_countries->setToolTip(address);
    // An empty address clears the tool tip and hides the link again.
    m_countries->setVisible(!address.isEmpty());
}

QString TFrameHome::countriesUrl() const
{
    return m_countries->toolTip();
}
