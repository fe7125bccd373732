/*
 * Runs a modal list of presets and hands back the picked entry together with the entries left
 * after deletions. ChoosePreset drives it: it fills a new dialog through setEntries, runs it and
 * reads the result before freeing it. Each list item shows a preset's name and carries the full
 * entry, so the list is the working copy and a deletion changes nothing outside it. PresetsClick
 * derives the state of OK and Delete from the selection and is also called directly after the list
 * changes.
 */
#include "tformpresets.h"

#include "addressbook/presetentry.h"
#include "core/userfeedback.h"
#include "ui/dialogs/presetlistdelegate.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/labelbuddy.h"

#include <QCollator>
#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace {

QString noticeCaption()
{
    return QCoreApplication::translate("TFormPresets", "OvikClient Notice");
}
QString askRemove()
{
    return QCoreApplication::translate("TFormPresets",
                                       "Are you sure you want to remove Preset (%1)?");
}
// Holds the whole entry, as the item's text is just its name; entries() and selectedEntry() read
// it back from here.
constexpr int EntryRole = Qt::UserRole + 1;

// Double clicks reach the dialog through the list's viewport, where the item under
// the cursor is known.
class DoubleClickFilter : public QObject
{
public:
    DoubleClickFilter(QObject *parent, std::function<void(const QPoint &)> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The position is in viewport coordinates, as itemAt expects in PresetsDblClick. The base
        // class returns false, so the list still handles the double click itself.
        if (event->type() == QEvent::MouseButtonDblClick)
            m_onDoubleClick(static_cast<QMouseEvent *>(event)->position().toPoint());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QPoint &)> m_onDoubleClick;
};

} // namespace

TFormPresets::TFormPresets(UserFeedback &feedback, QWidget *parent)
    : OvikDialog(parent, QStringLiteral("FormPresets"), QSize(286, 249), 6), m_feedback(feedback)
{
    setWindowTitle(tr("Presets"));
    addLabel(tr("Presets:"), QPoint(8, 48), QStringLiteral("Label1"));

    m_presets = new QListWidget(this);
    m_presets->setObjectName(QStringLiteral("Presets"));
    m_presets->setGeometry(8, 64, 270, 137);
    LabelBuddy::bind(this, "Label1", m_presets);
    m_presets->setFrameShape(QFrame::NoFrame);
    m_presets->setStyleSheet(QStringLiteral(
        "QListWidget { background: rgb(249, 249, 250); border: 1px solid rgb(191, 209, 234); }"));
    // A view takes no ownership of its delegate, so the list is made the parent that frees it.
    m_presets->setItemDelegate(new PresetListDelegate(m_presets));
    m_presets->setUniformItemSizes(true);
    m_presets->setSelectionMode(QAbstractItemView::SingleSelection);
    m_presets->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_presets, &QListWidget::itemSelectionChanged, this, &TFormPresets::PresetsClick);
    m_presets->viewport()->installEventFilter(
        new DoubleClickFilter(this, [this](const QPoint &position) { PresetsDblClick(position); }));

    m_delete = addButton(tr("&Delete"), QStringLiteral("JButton3"), QRect(8, 211, 75, 22), jmrNone);
    m_delete->setEnabled(false);
    connect(m_delete, &QAbstractButton::clicked, this, &TFormPresets::JButton3Click);
    m_ok = addButton(tr("&OK"), QStringLiteral("JButton1"), QRect(122, 211, 75, 22), jmrOk);
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    // Escape cancels; it never deletes.
    JButton *cancel =
        addButton(tr("&Cancel"), QStringLiteral("JButton2"), QRect(202, 211, 75, 22), jmrCancel);
    cancel->setCancel(true);
    setTabOrder(m_presets, m_delete);
    setTabOrder(m_delete, m_ok);
    setTabOrder(m_ok, cancel);
    m_presets->setFocus();
}

void TFormPresets::setEntries(const QStringList &entries)
{
    // Sorts a copy by the whole entry text, not by the name shown. The sort is stable, so entries
    // that compare equal keep the order they came in.
    QStringList sorted = entries;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    m_presets->clear();
    for (const QString &entry : std::as_const(sorted)) {
        auto *item = new QListWidgetItem(PresetEntry::Name(entry), m_presets);
        item->setData(EntryRole, entry);
    }
    // clear() resets the model, which drops a selection without itemSelectionChanged, so the
    // buttons are brought up to date here.
    PresetsClick();
}

QStringList TFormPresets::entries() const
{
    QStringList list;
    for (int row = 0; row < m_presets->count(); ++row)
        list << m_presets->item(row)->data(EntryRole).toString();
    return list;
}

QString TFormPresets::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = m_presets->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(EntryRole).toString();
}

// OK needs an entry to load and Delete one to delete: both follow the selection.
void TFormPresets::PresetsClick()
{
    const bool chosen = m_presets->count() > 0 && !m_presets->selectedItems().isEmpty();
    m_ok->setEnabled(chosen);
    m_delete->setEnabled(chosen);
}

void TFormPresets::PresetsDblClick(const QPoint &position)
{
    // A double click below the last item hits no item and does nothing.
    if (m_presets->itemAt(position) && m_ok->isEnabled())
        m_ok->click();
}

void TFormPresets::JButton3Click()
{
    // With no current item the row is -1 and item() gives null. The current item can also be
    // unselected, after a Ctrl+click on it; then nothing is deleted.
    const int row = m_presets->currentRow();
    QListWidgetItem *item = m_presets->item(row);
    if (!item || !item->isSelected())
        return;
    const QString name = PresetEntry::Name(item->data(EntryRole).toString());
    // The dialog may be destroyed while the question is open; self is then null and no member may
    // be touched.
    QPointer<TFormPresets> self(this);
    const bool yes = m_feedback.AskYesNo(this, noticeCaption(), askRemove().arg(name));
    if (!self || !yes)
        return;
    delete m_presets->takeItem(row);
    if (m_presets->count() > 0) {
        // Selects the entry that moved up, or the new last one: of 5 entries, deleting row 1
        // selects row 1 again, while deleting row 4 gives min(4, 3) = 3.
        const int next = std::min(row, m_presets->count() - 1);
        m_presets->setCurrentRow(next, QItemSelectionModel::ClearAndSelect);
    }
    PresetsClick();
}

std::optional<PresetDialogs::Choice>
TFormPresets::ChoosePreset(UserFeedback &feedback, QWidget *owner, const QStringList &entries)
{
    QPointer<TFormPresets> dialog = new TFormPresets(feedback, owner);
    dialog->setEntries(entries);
    const int result = dialog->exec();
    // The owner may have gone while the dialog ran.
    if (!dialog)
        return std::nullopt;
    // Stays empty unless the dialog ended with OK. Both values are copied out before the dialog is
    // deleted.
    std::optional<PresetDialogs::Choice> choice;
    if (result == jmrOk)
        choice = PresetDialogs::Choice{dialog->selectedEntry(), dialog->entries()};
    delete dialog;
    return choice;
}
