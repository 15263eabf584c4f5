#include "main/history_window.h"

#include "core/errors.h"
#include "core/handover.h"
#include "image_handoff/image_handoff.h"
#include "image_handoff/qr_window.h"
#include "main/app.h"
#include "ui/keyboard.h"

#include <QComboBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>
#include <thread>
#include <utility>

namespace tarvo::app {

QString history_text(const QList<store::HistoryEntry>& entries)
{
    // one paragraph per entry, its lines apart by line separators (which the plain text gives as line
    // ends): a long history makes a third of the paragraphs the text view would have to lay out
    const QChar line_end = QChar::LineSeparator;
    QString text;
    // the file is appended to, so the newest entry stands last
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        text += it->time;
        text += QStringLiteral(" | ");
        text += it->status;
        text += QStringLiteral(" | ");
        text += it->game;
        text += line_end;
        text += it->detail;
        text += line_end;
        text += QLatin1Char('\n');
    }
    return text;
}

HistoryWindow::HistoryWindow(App& app)
    : QWidget(&app, Qt::Window)
    , m_app(app)
{
    setObjectName(QStringLiteral("history_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Übertragungsverlauf"));
    resize(850, 400);
    ui::close_on_escape(this);
    auto* column = new QVBoxLayout(this);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("history_text"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setAccessibleName(QStringLiteral("Übertragungsverlauf"));
    column->addWidget(m_text, 1);
}

namespace {

// What the window's reading thread hands over: a piece of the text to lay out, the restart of the
// text (the file needed the slower reading), or the end with the history or its error.
struct Handed {
    enum Kind { Text, Restart, End } kind;
    QString text;
    std::exception_ptr error;
};

} // namespace

void HistoryWindow::read(const QString& folder)
{
    // The file is parsed on the store's reading thread, and each piece of it made text on this
    // window's own while the text before it is laid out here; the drop-down's lines are made there
    // too, once all is read. Each piece goes before the older ones already in the text, in one edit
    // of the text (laid out once, nothing to undo): the same text as setPlainText of all of it.
    struct Read {
        store::History history;
        std::vector<const store::HistoryEntry*> confirmed; // into history, whose entries move with it
        QStringList items;
    } done; // the reading thread's, until it has handed over the end
    Handover<Handed> handed;
    {
        const std::jthread reading([&] {
            try {
                done.history = store::read_history(
                    folder,
                    [&](const QList<store::HistoryEntry>& piece) {
                        handed.post({ Handed::Text, history_text(piece), {} });
                    },
                    [&] {
                        handed.post({ Handed::Restart, {}, {} });
                    });
                done.confirmed = image_handoff::confirmed_uploads(done.history);
                done.items = image_items(done.confirmed);
                handed.post({ Handed::End, {}, {} });
            } catch (...) {
                handed.post({ Handed::End, {}, std::current_exception() });
            }
        });
        QTextDocument* document = m_text->document();
        document->setUndoRedoEnabled(false);
        QTextCursor front(document);
        front.beginEditBlock();
        for (bool ended = false; !ended;) {
            for (Handed& message : handed.take()) {
                if (message.kind == Handed::Text) {
                    front.setPosition(0);
                    front.insertText(message.text);
                } else if (message.kind == Handed::Restart) {
                    front.select(QTextCursor::Document);
                    front.removeSelectedText();
                } else if (message.error)
                    std::rethrow_exception(message.error);
                else
                    ended = true;
            }
        }
        front.endEditBlock();
        document->setUndoRedoEnabled(true);
        document->setModified(false);
    }
    m_text->moveCursor(QTextCursor::Start);
    m_history = std::move(done.history);
    m_confirmed = std::move(done.confirmed);
    add_images(std::move(done.items));
    ui::make_keyboard_ready(this);
}

QStringList image_items(const std::vector<const store::HistoryEntry*>& confirmed)
{
    QStringList items;
    items.reserve(qsizetype(confirmed.size()));
    int number = 0;
    for (const store::HistoryEntry* entry : confirmed) {
        QString item = QString::number(++number);
        item.reserve(item.size() + 5 + entry->time.size() + entry->game.size());
        item += QStringLiteral(": ");
        item += entry->time;
        item += QStringLiteral(" | ");
        item += entry->game;
        items.append(std::move(item));
    }
    return items;
}

void HistoryWindow::add_images(QStringList items)
{
    if (m_confirmed.empty())
        return;
    auto* column = static_cast<QVBoxLayout*>(layout());
    m_images = new QComboBox(this);
    m_images->setObjectName(QStringLiteral("history_images"));
    m_images->setEditable(false);
    // a long history is listed without measuring each entry: the box is 90 characters wide and every
    // row of its list as high as the first
    m_images->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_images->setMinimumContentsLength(90);
    if (auto* list = qobject_cast<QListView*>(m_images->view()))
        list->setUniformItemSizes(true);
    // a plain list of texts: no item object per entry
    m_images->setModel(new QStringListModel(std::move(items), m_images));
    m_images->setCurrentIndex(0);
    m_images->setAccessibleName(QStringLiteral("Übermittelte Bilder"));
    column->addWidget(m_images);
    auto* show = new QPushButton(QStringLiteral("QR-Code zum gewählten Bild"), this);
    show->setObjectName(QStringLiteral("history_qr"));
    connect(show, &QPushButton::clicked, this, &HistoryWindow::open_selected);
    column->addWidget(show, 0, Qt::AlignLeft);
}

image_handoff::QrWindow* HistoryWindow::open_selected()
{
    if (!m_images || m_images->currentIndex() < 0)
        return nullptr;
    const QString address = m_confirmed[size_t(m_images->currentIndex())]->image_url;
    return m_app.open_qr(address, this);
}

} // namespace tarvo::app
