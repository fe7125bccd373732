/*
 * Lays out and paints a hint of up to two rows beside a label column. calcHintRect has to run
 * before paintHint: it splits the text and stores the title, target, label width and row height
 * that the painting reads.
 */
#include "bannerhintwindow.h"

#include "ui/widgets/uifont.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kMargin = 4;

} // namespace

BannerHintWindow::BannerHintWindow(QWidget *parent) : HintWindow(parent)
{
    setFont(UiFont::tahoma(8));
}

QRect BannerHintWindow::calcHintRect(int, const QString &hint, const QVariant &)
{
    setHintText(hint);
    // CR LF comes first in the pattern so that it counts as one break, not two. Lines after the
    // second are ignored.
    const QStringList lines = hint.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    m_title = lines.value(0);
    m_target = lines.value(1);

    const QFontMetrics bold(boldFont());
    const QFontMetrics regular(font());
    m_labelWidth = bold.horizontalAdvance(tr("Target")) + 2 * kMargin;
    m_rowHeight = bold.height();
    const int widest =
        std::max(bold.horizontalAdvance(m_title), regular.horizontalAdvance(m_target));
    const bool bothRows = !m_title.isEmpty() && !m_target.isEmpty();
    // With rows 13 pixels high, the title is drawn at 1, the separator at 16 and the target at 18,
    // which fits the height of 32.
    const int height = bothRows ? 2 * m_rowHeight + 6 : m_rowHeight + 2;
    return {0, 0, widest + m_labelWidth + 2 * kMargin + 10, height};
}

void BannerHintWindow::paintHint(QPainter &painter)
{
    const int k = m_labelWidth;
    fillColumns(painter, k);
    int y = 1;
    if (!m_title.isEmpty()) {
        painter.setFont(boldFont());
        textOut(painter, k + kMargin, 1, m_title);
        if (m_target.isEmpty())
            return;
        y = m_rowHeight + 2;
        painter.fillRect(
            QRect(k + kMargin, y + 1, clientSize().width() - kMargin - (k + kMargin), 1),
            separatorColor());
        y += 3;
    }
    painter.setFont(boldFont());
    textOut(painter, kMargin, y, tr("Target"));
    painter.setFont(font());
    textOut(painter, k + kMargin, y, m_target);
}
