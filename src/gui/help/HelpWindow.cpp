#include "gui/help/HelpWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/help/HelpCollection.h"

namespace rv::gui {

namespace {

constexpr const char* kWindowTitle = "Reelvane Videos 97 Help";

// The page shown when the program finds no help collection.
QString missingHelpPage() {
    return QStringLiteral(
        "<html><head><title>Help not found</title></head><body>"
        "<h2>The help topics could not be found</h2>"
        "<p>The help is built together with the program and installed beside it, in "
        "<tt>share/reelvane/help</tt> next to the folder that holds the program.  "
        "Building the program again (or installing it again) puts the help back.</p>"
        "</body></html>");
}

}  // namespace

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), engine_(engine) {
    setOpenLinks(true);
    // Every followed link comes to doSetSource, which decides which schemes leave for the desktop.
    setOpenExternalLinks(false);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // Links out of the help (a web or mail address) go to the desktop's programs.
    const QString scheme = name.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(name);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // When the window has no engine, every name falls through to QTextBrowser's own loading.
    if (engine_ && name.scheme() == QLatin1String("qthelp")) {
        const QByteArray data = engine_->fileData(name);
        // Pages and style sheets are decoded from UTF-8 so the document can parse them as text;
        // images and other kinds go back as raw bytes.
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(data);
        return data;
    }
    return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(const std::filesystem::path& collection, QWidget* parent)
    : QWidget(parent, Qt::Window), collection_(collection) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));

    if (!collection_.empty()) {
        // The engine has no Qt parent; the destructor deletes it explicitly, before the widgets.
        engine_ = new QHelpEngine(QString::fromStdString(collection_.string()));
        engine_->setReadOnly(false);  // the full-text index is written beside the collection
        engine_->setUsesFilterEngine(true);
        // The content, index and search widgets taken from the engine in buildNavigation rely on
        // this setup having run.
        engine_->setupData();
    }

    // With no collection engine_ is still null here, so the browser only ever shows plain HTML set
    // on it.
    Browser = new HelpBrowser(engine_);
    Browser->setObjectName(QStringLiteral("Browser"));
    // A link followed in the page, Back and Forward.
    connect(Browser, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
    // One navigation can raise both signals; the shown_ check in pageChanged drops the repeat.
    connect(Browser, &QTextBrowser::historyChanged, this, &HelpWindow::pageChanged);

    auto toolButton = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setShortcut(key);
        return b;
    };
    BackButton = toolButton("BackButton", QStringLiteral("&Back"), QKeySequence::Back);
    ForwardButton = toolButton("ForwardButton", QStringLiteral("&Forward"), QKeySequence::Forward);
    ContentsButton = toolButton("ContentsButton", QStringLiteral("C&ontents"), QKeySequence(QStringLiteral("Alt+Home")));
    // They stay disabled until the browser reports history through backwardAvailable and
    // forwardAvailable below.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(ContentsButton, &QToolButton::clicked, this, &HelpWindow::showContents);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);

    auto* tools = new QHBoxLayout;
    tools->addWidget(ContentsButton);
    tools->addWidget(BackButton);
    tools->addWidget(ForwardButton);
    tools->addStretch();

    Navigation = new QTabWidget;
    Navigation->setObjectName(QStringLiteral("Navigation"));
    // Must come after Browser exists: the navigation's handlers call showPage and syncContents,
    // which use it.
    buildNavigation();

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(Navigation);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The navigation pane keeps its width when the window grows; only the topic side stretches.
    splitter->setSizes({300, 600});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);

    Browser->setFocus();  // the arrow and page keys scroll the topic

    // A comfortable reading size, never larger than the screen.
    QSize size(940, 680);
    // For example, an available screen of 1280x720 bounds the size to 1152x648, so the window
    // opens at 940x648.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Esc closes the help, as it closes the program's dialogs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

HelpWindow::~HelpWindow() {
    // The engine keeps plain pointers to the widgets it made: it goes first, the widgets
    // after it with the window.
    delete engine_;
}

void HelpWindow::buildNavigation() {
    // A single placeholder tab keeps index 0 valid for showContents; Contents stays null, which
    // syncContents checks.
    if (!engine_) {
        Navigation->addTab(new QLabel(QStringLiteral("No help topics.")), QStringLiteral("&Contents"));
        return;
    }

    Contents = engine_->contentWidget();
    Contents->setObjectName(QStringLiteral("Contents"));
    connect(Contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // Expanding and selecting wait for contentsCreated because the tree has no items before then;
    // depth 0 opens only the top level.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        Contents->expandToDepth(0);
        syncContents();
    });
    Navigation->addTab(Contents, QStringLiteral("&Contents"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* lookFor = new QLabel(QStringLiteral("&Look for:"));
    IndexLookFor = new QLineEdit;
    IndexLookFor->setObjectName(QStringLiteral("IndexLookFor"));
    lookFor->setBuddy(IndexLookFor);
    Index = engine_->indexWidget();
    Index->setObjectName(QStringLiteral("Index"));
    // Each keystroke refilters the index, and the typed text usually moves the current item to the
    // nearest entry.
    connect(IndexLookFor, &QLineEdit::textChanged, Index, [this](const QString& text) { Index->filterIndices(text); });
    // Return opens the current entry, which arrives through one of the two activation signals
    // below.
    connect(IndexLookFor, &QLineEdit::returnPressed, Index, &QHelpIndexWidget::activateCurrentItem);
    connect(Index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { showPage(document.url); });
    connect(Index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                // An entry pointing at several topics opens the first one without asking.
                if (!documents.isEmpty()) showPage(documents.front().url);
            });
    // The filter applies again once the index is (re)built.
    connect(engine_->indexModel(), &QHelpIndexModel::indexCreated, this, [this] {
        if (!IndexLookFor->text().isEmpty()) Index->filterIndices(IndexLookFor->text());
    });
    indexLayout->addWidget(lookFor);
    indexLayout->addWidget(IndexLookFor);
    indexLayout->addWidget(Index, 1);
    Navigation->addTab(indexPage, QStringLiteral("&Index"));

    QHelpSearchEngine* search = engine_->searchEngine();
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    SearchQuery = search->queryWidget();
    SearchQuery->setObjectName(QStringLiteral("SearchQuery"));
    SearchResults = search->resultWidget();
    SearchResults->setObjectName(QStringLiteral("SearchResults"));
    // Starts as "Preparing" because searchReady_ is false until indexingFinished fires.
    SearchStatus = new QLabel(QStringLiteral("Preparing the search..."));
    SearchStatus->setObjectName(QStringLiteral("SearchStatus"));
    SearchStatus->setWordWrap(true);
    connect(SearchQuery, &QHelpSearchQueryWidget::search, this, &HelpWindow::runSearch);
    connect(SearchResults, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showPage);
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] {
        searchReady_ = false;
        SearchStatus->setText(QStringLiteral("Preparing the search..."));
    });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] {
        searchReady_ = true;
        SearchStatus->clear();
        // A search asked for during indexing runs now, with the words in the query field at this
        // moment.
        if (searchWaiting_) runSearch();
    });
    connect(search, &QHelpSearchEngine::searchingFinished, this, [this](int hits) {
        SearchStatus->setText(hits == 0 ? QStringLiteral("No topic holds these words.")
                                        : QStringLiteral("%1 topic(s) found.").arg(hits));
        emit searchDone(hits);
    });
    searchLayout->addWidget(SearchQuery);
    searchLayout->addWidget(SearchStatus);
    searchLayout->addWidget(SearchResults, 1);
    Navigation->addTab(searchPage, QStringLiteral("&Search"));
    // Indexing is only scheduled here. The index is written beside the collection, which is why
    // the engine is not read-only.
    search->scheduleIndexDocumentation();
}

// Called by the query widget's search signal, and again after indexing when a search is waiting.
void HelpWindow::runSearch() {
    if (!engine_) return;
    if (!searchReady_) {
        // Only one waiting search is kept; repeated requests collapse into it.
        searchWaiting_ = true;  // runs once the index is ready
        return;
    }
    searchWaiting_ = false;
    engine_->searchEngine()->search(SearchQuery->searchInput());
}

void HelpWindow::pageChanged() {
    const QUrl url = Browser->source();
    // showPage calls this again after setSource, and both browser signals can call it too; this
    // check makes pageShown fire once per page.
    if (url == shown_) return;
    shown_ = url;
    const QString title = Browser->documentTitle();
    const QString program = QString::fromLatin1(kWindowTitle);
    // A topic titled "Import Window" gives "Import Window - Reelvane Videos 97"; an empty title,
    // or one equal to the program's title, gives the program's title alone.
    setWindowTitle(title.isEmpty() || title == program ? program : title + QStringLiteral(" - ") + program);
    syncContents();
    emit pageShown(url);
}

void HelpWindow::showContents() {
    if (!engine_) {
        Browser->setHtml(missingHelpPage());
        setWindowTitle(QString::fromLatin1(kWindowTitle));
        return;
    }
    // Tab 0 is the Contents tab, the first one buildNavigation adds.
    Navigation->setCurrentIndex(0);
    showPage(helpContentsUrl());
}

QUrl HelpWindow::topicOf(const QString& keyword) const {
    if (!engine_) return {};
    const QList<QHelpLink> documents = engine_->documentsForKeyword(keyword);
    // When several topics carry the keyword, the first one wins.
    return documents.isEmpty() ? QUrl() : documents.front().url;
}

bool HelpWindow::showKeyword(const QString& keyword) {
    const QUrl topic = topicOf(keyword);
    if (topic.isEmpty()) {
        if (!engine_) {
            showContents();
            return false;
        }
        // As a help viewer does with an unknown keyword: the index, open at the nearest entry.
        Navigation->setCurrentWidget(Index->parentWidget());
        // Setting the text raises textChanged, which filters the index through the handler made in
        // buildNavigation.
        IndexLookFor->setText(keyword);
        // A page already open stays; the contents page is shown only when the browser is still
        // empty.
        if (Browser->source().isEmpty()) showPage(helpContentsUrl());
        return false;
    }
    showPage(topic);
    return true;
}

void HelpWindow::showPage(const QUrl& url) {
    // Same URL again: the page is not reloaded and pageChanged is not called; only its anchor, if
    // any, is scrolled to.
    if (url == Browser->source()) {
        if (!url.fragment().isEmpty()) Browser->scrollToAnchor(url.fragment());
        return;
    }
    Browser->setSource(url);
    pageChanged();
}

QUrl HelpWindow::currentUrl() const { return Browser->source(); }

QString HelpWindow::currentTitle() const { return Browser->documentTitle(); }

namespace {

// The entry of the contents under `parent` (itself included) whose page is `page`.
QModelIndex findPage(QHelpContentModel* model, const QModelIndex& parent, const QUrl& page) {
    // Depth-first from parent, parent first; the first matching entry wins. Fragments are dropped,
    // so an entry pointing into a page still matches that page.
    const QHelpContentItem* item = model->contentItemAt(parent);
    if (!item) return {};
    if (item->url().adjusted(QUrl::RemoveFragment) == page) return parent;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex found = findPage(model, model->index(row, 0, parent), page);
        if (found.isValid()) return found;
    }
    return {};
}

}  // namespace

void HelpWindow::syncContents() {
    // Contents is null exactly when there is no engine, so engine_ is set below.
    if (!Contents) return;
    QHelpContentModel* model = engine_->contentModel();
    // Skipped while the tree is being rebuilt; the contentsCreated handler calls syncContents
    // again once it is done.
    if (model->isCreatingContents()) return;
    const QUrl page = Browser->source().adjusted(QUrl::RemoveFragment);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex at = findPage(model, model->index(row, 0), page);
        if (at.isValid()) {
            Contents->setCurrentIndex(at);
            // When no entry matches the page, the previous selection is left as it was.
            Contents->scrollTo(at);
            return;
        }
    }
}

}  // namespace rv::gui
