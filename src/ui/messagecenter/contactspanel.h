#pragma once
// The contacts column: the heading with the information picture, the contact tree
// with its legend, the search box, and the Add and Presets buttons; it chooses the
// hint windows for the tree and the picture.
// Tree = the contact tree, EditFilter = Search, BtnAdd = Add, Presets = Presets,
// ImageInfo = the information picture.

#include <QWidget>

class ContactTreeModel;
class ContactTreeView;
class HintManager;
class JDropDownButton;
class QLabel;
class QLineEdit;
struct HintInfo;

class ContactsPanel : public QWidget
{
    Q_OBJECT

public:
    ContactsPanel(ContactTreeModel &model, HintManager *hints, QWidget *parent = nullptr);

    ContactTreeView *tree() const { return m_tree; }
    JDropDownButton *addButton() const { return m_addButton; }
    JDropDownButton *presetsButton() const { return m_presetsButton; }
    // The text of the search box.
    QString filterText() const;

    // The hint of the information picture; no contact hint armed.
    void SetUpHints();
    // Chooses the hint window for the contact tree and the information picture;
    // false when the control is none of this panel's.
    bool adjustHint(HintInfo *info);

signals:
    // The search box changed.
    void filterChanged(const QString &text);

private:
    QWidget *buildHeading();
    QWidget *buildTreeBox();
    QWidget *buildSearch();
    QWidget *buildButtons();

    ContactTreeModel &m_model;
    QLabel *m_imageInfo = nullptr;
    ContactTreeView *m_tree = nullptr;
    QLineEdit *m_filter = nullptr;
    JDropDownButton *m_addButton = nullptr;
    JDropDownButton *m_presetsButton = nullptr;
};
