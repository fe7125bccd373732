#pragma once
// The busy window: one line of progress text over the window whose command runs,
// which stays disabled meanwhile. Not modal; only HideBusy closes it.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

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
    // Enables the owner again and closes; does nothing while hidden. Takes the Cancel
    // button away.
    void HideBusy();
    // A Cancel button under the text while onCancel is set; it runs once, on the
    // first press, and the button then says it is stopping.
    void SetBusyCancel(std::function<void()> onCancel);
    QPushButton *cancelButton() const { return m_cancel; }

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
    void cancelPressed();

    QLabel *m_panel;
    QPushButton *m_cancel;
    QWidget *m_cancelRow;
    std::function<void()> m_onCancel;
    QPointer<QWidget> m_busyOwner;
    bool m_canClose = true;
};
