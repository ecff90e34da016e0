#pragma once
// The help window: the help collection shown through Qt's help engine, with the table of
// contents, the keyword index and a full-text search on the left and the topic on the
// right.  Windows open it through showHelp (gui/help/Help.h) at a keyword or at the contents.

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <filesystem>

class QHelpContentWidget;
class QHelpEngine;
class QHelpIndexWidget;
class QHelpSearchQueryWidget;
class QHelpSearchResultWidget;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace rv::gui {

// A text browser that reads qthelp:// pages (and their style sheet) from the help engine.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QHelpEngine* engine_;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the collection file `collection`; an empty path gives a window that says the
    // help topics were not found.
    explicit HelpWindow(const std::filesystem::path& collection, QWidget* parent = nullptr);
    ~HelpWindow() override;

    const std::filesystem::path& collection() const { return collection_; }
    QHelpEngine* engine() const { return engine_; }

    // Shows the contents page.
    void showContents();
    // Shows the topic that carries `keyword` in the keyword index.  Without such a topic
    // the index is shown, filtered by the keyword, and the answer is false.
    bool showKeyword(const QString& keyword);
    void showPage(const QUrl& url);

    QUrl currentUrl() const;
    QString currentTitle() const;
    // The topic of a keyword, or an empty URL.
    QUrl topicOf(const QString& keyword) const;
    // True once the full-text index is built and searches can run.
    bool searchReady() const { return searchReady_; }

    // Controls.
    QToolButton *BackButton = nullptr, *ForwardButton = nullptr, *ContentsButton = nullptr;
    QTabWidget* Navigation = nullptr;
    QHelpContentWidget* Contents = nullptr;
    QLineEdit* IndexLookFor = nullptr;
    QHelpIndexWidget* Index = nullptr;
    QHelpSearchQueryWidget* SearchQuery = nullptr;
    QHelpSearchResultWidget* SearchResults = nullptr;
    QLabel* SearchStatus = nullptr;
    HelpBrowser* Browser = nullptr;

signals:
    // A page was shown (its URL).
    void pageShown(const QUrl& url);
    // A search has run and found `hits` topics.
    void searchDone(int hits);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildNavigation();
    void runSearch();
    void syncContents();
    // Follows the page now shown: the window title, the contents entry, pageShown.
    void pageChanged();

    std::filesystem::path collection_;
    QHelpEngine* engine_ = nullptr;
    QUrl shown_;  // the page pageChanged last followed
    bool searchReady_ = false;
    bool searchWaiting_ = false;  // a search asked for while the index was being built
};

}  // namespace rv::gui
