#include "image_handoff/qr_window.h"

#include "core/errors.h"
#include "image_handoff/image_handoff.h"
#include "image_handoff/preview.h"
#include "image_handoff/qr_code.h"
#include "store/store.h"
#include "ui/accessibility.h"
#include "ui/keyboard.h"
#include "ui/poller.h"
#include "ui/screen_fit.h"
#include "ui/worker.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvo::image_handoff {

namespace {

constexpr int POLL_MS = 150;

QString no_picture()
{
    return QStringLiteral("Kein Bild vorhanden");
}

} // namespace

QrWindow::QrWindow(QWidget* parent, QList<store::HistoryEntry> entries, const QString& address, bool load_preview,
    http::HttpOptions http)
    : QWidget(parent, Qt::Window)
    , m_entries(std::move(entries))
    , m_load_preview(load_preview)
    , m_http(std::move(http))
    , m_results(std::make_shared<ui::EventQueue<PreviewResult>>())
{
    setObjectName(QStringLiteral("qr_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Übermittelte Bilder · QR-Code"));
    if (m_load_preview)
        http::init_downloads();
    build();
    ui::fit_to_screen(this, { 1000, 780 }, { 850, 650 });
    if (!m_entries.isEmpty()) {
        int chosen = 0;
        for (int i = 0; i < m_entries.size(); ++i)
            if (!address.isEmpty() && m_entries[i].image_url == address) {
                chosen = i;
                break;
            }
        select(chosen);
    }
    // the poll ends with the window, however it is destroyed
    m_poller = ui::poll_queue<PreviewResult>(
        this, m_results, POLL_MS, [this](const ui::Event<PreviewResult>& event) { show_result(event.value); });
}

void QrWindow::build()
{
    // on a low screen the window's content scrolls
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("qr_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    auto* heading = new QLabel(QStringLiteral("Übermittelte Bilder · neueste zuerst"), this);
    heading->setObjectName(QStringLiteral("qr_heading"));
    column->addWidget(heading);

    m_selector = new QComboBox(this);
    m_selector->setObjectName(QStringLiteral("qr_entries"));
    m_selector->setEditable(false);
    for (const store::HistoryEntry& entry : m_entries)
        m_selector->addItem(entry.time + QStringLiteral(" | ") + entry.game);
    m_selector->setCurrentIndex(-1);
    connect(m_selector, &QComboBox::activated, this, [this](int index) { select(index); });
    column->addWidget(m_selector);

    auto* area = new QHBoxLayout;
    m_preview = new QLabel(no_picture(), this);
    m_preview->setObjectName(QStringLiteral("qr_preview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(PREVIEW_BOX);
    m_preview->setAccessibleDescription(QStringLiteral("Bildvorschau"));
    area->addWidget(m_preview, 1);
    auto* right = new QVBoxLayout;
    right->addStretch(1);
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("qr_code"));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setAccessibleName(QStringLiteral("QR-Code"));
    right->addWidget(m_code, 0, Qt::AlignHCenter);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("qr_status"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_status->setFixedWidth(430); // wraps at 430 px
    ui::mark_status_line(m_status);
    right->addWidget(m_status, 0, Qt::AlignHCenter);
    right->addStretch(1);
    area->addLayout(right, 1);
    column->addLayout(area, 1);

    m_link = new QLineEdit(this);
    m_link->setObjectName(QStringLiteral("qr_link"));
    m_link->setReadOnly(true);
    m_link->setAccessibleName(QStringLiteral("Bildadresse"));
    column->addWidget(m_link);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("Bild im Browser öffnen"), this);
    open->setObjectName(QStringLiteral("qr_open"));
    connect(open, &QPushButton::clicked, this, &QrWindow::open_link);
    auto* copy = new QPushButton(QStringLiteral("Bildlink kopieren"), this);
    copy->setObjectName(QStringLiteral("qr_copy"));
    connect(copy, &QPushButton::clicked, this, &QrWindow::copy_link);
    buttons->addWidget(open);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    column->addLayout(buttons);
    ui::close_on_escape(this);
    ui::make_keyboard_ready(this);
}

QString QrWindow::link() const
{
    return m_link->text();
}

void QrWindow::select(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    m_selector->setCurrentIndex(index);
    run_selection();
}

void QrWindow::run_selection()
{
    const int index = m_selector->currentIndex();
    if (index < 0)
        return;
    // a result still on its way belongs to an earlier selection, whatever this one turns out to be
    const int generation = ++m_generation;
    QString address;
    QImage code;
    try {
        address = checked_url(m_entries[index].image_url);
        code = qr_image(address);
    } catch (const std::exception& e) {
        // only a hand-edited history holds such an address (or one too long for a code): no code, no
        // download, the reason below the code
        m_link->clear();
        m_code->clear();
        m_preview->clear();
        m_preview->setText(no_picture());
        ui::set_status(m_status, user_message(e));
        return;
    }
    m_link->setText(address);
    m_code->setPixmap(QPixmap::fromImage(code));
    m_preview->clear();
    m_preview->setText(QStringLiteral("Bildvorschau wird geladen …"));
    ui::set_status(m_status, QStringLiteral("QR-Code scannen, Bild öffnen und speichern."));
    if (!m_load_preview)
        return;
    ui::start_worker([results = m_results, address, generation, http = m_http] {
        PreviewResult result { generation, {}, {} };
        try {
            result.image = fetch_preview(address, http);
        } catch (...) {
            // every failure, whatever its kind, ends in the one preview message
            result.image = QImage();
            result.message = preview_failure_message();
        }
        results->post(ui::WorkerEvent::done, result);
    });
}

void QrWindow::poll()
{
    for (const ui::Event<PreviewResult>& event : m_results->take_all())
        show_result(event.value);
}

void QrWindow::show_result(const PreviewResult& result)
{
    if (result.generation != m_generation)
        return;
    m_preview->clear();
    if (result.image.isNull())
        m_preview->setText(result.message);
    else
        m_preview->setPixmap(QPixmap::fromImage(result.image));
}

void QrWindow::open_link() const
{
    if (!link().isEmpty())
        QDesktopServices::openUrl(QUrl(link()));
}

void QrWindow::copy_link() const
{
    if (!link().isEmpty())
        QGuiApplication::clipboard()->setText(link());
}

QrWindow* show_qr(QWidget* parent, const QString& data_folder, const QString& address, bool load_preview,
    const http::HttpOptions& http)
{
    QList<store::HistoryEntry> entries = image_history(store::read_history(data_folder));
    if (!address.isEmpty()) {
        checked_url(address);
        const bool listed = std::any_of(entries.begin(), entries.end(),
            [&](const store::HistoryEntry& entry) { return entry.image_url == address; });
        if (!listed) {
            store::HistoryEntry current;
            current.game = QStringLiteral("Aktuelles Bild");
            current.image_url = address;
            entries.prepend(current);
        }
    }
    auto* window = new QrWindow(parent, std::move(entries), address, load_preview, http);
    window->show();
    return window;
}

} // namespace tarvo::image_handoff
