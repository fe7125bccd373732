#pragma once
// The busy window: one line of progress text over the window whose command runs,
// which stays disabled meanwhile. Not modal; only HideBusy closes it.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

class TFormProgress : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 170;
    static constexpr int TextMargin = 64;

    explicit TFormProgress(QWidget *parent = nullptr);

    // Disables owner and shows text over it.
    void ShowBusy(QWidget *owner, const QString &text);
    // Sets the text and sizes the window to it (also while hidden).
    void SetBusyText(const QString &text);
    // Enables the owner again and closes; does nothing while hidden.
    void HideBusy();

    QWidget *busyOwner() const { return m_busyOwner; }
    bool canClose() const { return m_canClose; }
    QString text() const;
    // The width the window takes for text.
    int widthFor(const QString &text) const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void centreOverOwner();

    QLabel *m_panel;
    QPointer<QWidget> m_busyOwner;
    bool m_canClose = true;
};
