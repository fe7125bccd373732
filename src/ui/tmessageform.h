#pragma once
// The notice box: one message and an OK button, modal over its owner, as wide as
// the message needs.

#include <QDialog>

class JButton;
class QLabel;

class TMessageForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 200;
    static constexpr int TextMargin = 32;

    explicit TMessageForm(QWidget *owner = nullptr);

    // Puts text into the label, which sizes itself to it, and sizes the box around it.
    void setMessage(const QString &text);
    QLabel *label() const { return m_label; }
    JButton *okButton() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void centreOnOwner();
    // Keeps text and button centred and the strips along the edges.
    void layOut();

    QLabel *m_label;
    JButton *m_button;
};
