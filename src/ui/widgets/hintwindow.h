#pragma once
// The program's hint (tool-tip) window: a thin blue frame, a light blue column with a bold
// "Hint" and the hint text in one line on a near-white body. The special hint windows derive
// from it and keep its frame and colours.

#include "ui/widgets/uicolors.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class HintWindow : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit HintWindow(QWidget *parent = nullptr);

    static QColor frameColor() { return {91, 144, 196}; }
    static QColor labelColor() { return {191, 209, 234}; }
    static QColor bodyColor() { return UiColors::lightFill(); }
    static QColor separatorColor() { return {192, 192, 192}; }

    // The window's rectangle, frame included, with its top left corner at 0,0, for `hint`
    // and the hint data the show-hint handler chose. Keeps what painting needs.
    virtual QRect calcHintRect(int maxWidth, const QString &hint, const QVariant &data);
    // Shows the window at `rect` (global, from calcHintRect moved to the hint position)
    // four pixels higher, kept on its screen, on top and without taking the focus.
    void activateHint(QRect rect);

    QString hintText() const { return m_hintText; }
    // The font with the bold face that the labels use.
    QFont boldFont() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    // Paints the client area, the frame excluded; (0,0) is the client's top left pixel.
    virtual void paintHint(QPainter &painter);
    // Fills the client columns left of `labelWidth` with the label colour and the rest with
    // the body colour.
    void fillColumns(QPainter &painter, int labelWidth) const;
    // Writes `text` with its top left corner at (x, y), as one line, in the painter's font.
    static void textOut(QPainter &painter, int x, int y, const QString &text);
    QSize clientSize() const { return size() - QSize(2, 2); }
    void setHintText(const QString &text) { m_hintText = text; }

private:
    QString m_hintText;
    int m_labelWidth = 0;
};
