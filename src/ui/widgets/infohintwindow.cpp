/*
 * Lays out a hint of several lines beside a picture: calcHintRect splits and measures the text,
 * and paintHint draws the stored lines at the same line height.
 */
#include "infohintwindow.h"

#include "ui/widgets/widgetresources.h"

#include <QPainter>
#include <QRegularExpression>
#include <QToolTip>

#include <algorithm>

InfoHintWindow::InfoHintWindow(QWidget *parent) : HintWindow(parent)
{
    // This one measures and writes with the desktop's tool-tip font.
    setFont(QToolTip::font());
}

QRect InfoHintWindow::calcHintRect(int, const QString &hint, const QVariant &data)
{
    setHintText(hint);
    // "\r\n" is tried first, so such a pair counts as one break; an empty hint still gives one
    // empty line.
    m_lines = hint.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const QFontMetrics metrics(font());
    m_lineHeight = metrics.height();
    int widest = 0;
    for (const QString &line : std::as_const(m_lines))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Text starts 28 pixels into the client area; less two frame pixels, 14 stay free at its
    // right.
    const int width = widest + 44;
    const int height = m_lineHeight * static_cast<int>(m_lines.size()) + 8;
    const auto *control = data.value<QWidget *>();
    const int right = control ? control->width() : width;
    // For a control 32 wide and a hint 200 wide the left is -168; without a control it is 0.
    return {right - width, 0, width, height};
}

QImage InfoHintWindow::picture(qreal devicePixelRatio)
{
    return WidgetResources::image(QStringLiteral(":/widgets/INFO2.svg"), QSize(16, 16),
                                  devicePixelRatio);
}

void InfoHintWindow::paintHint(QPainter &painter)
{
    fillColumns(painter, 0);
    painter.drawImage(QPoint(8, 4), picture(devicePixelRatioF()));
    painter.setFont(font());
    for (int i = 0; i < m_lines.size(); ++i)
        textOut(painter, 28, 4 + i * m_lineHeight, m_lines.at(i));
}
