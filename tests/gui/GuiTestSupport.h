#pragma once
// Fixtures for the window tests: a private program and configuration folder, a scripted
// prompt, small video tables, a second process that holds a table open, and a helper that
// answers a modal dialog.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/Formats.h"
#include "core/browse/SearchCriteria.h"
#include "core/db/Table.h"
#include "gui/common/Prompt.h"
#include "gui/reports/StatusWindow.h"
#include "support/TableHolder.h"
#include "support/TempFolder.h"

namespace rvtest {

namespace fs = std::filesystem;

// A temporary folder holding "program" (REELVANE_PROGRAM_DIR) and "config"
// (REELVANE_CONFIG_DIR), with a scripted prompt installed for its lifetime.
class Sandbox {
public:
    Sandbox() : scope_(std::make_unique<rv::gui::ScriptedPrompt>()) {
        fs::create_directories(program());
        fs::create_directories(config());
        ::setenv("REELVANE_PROGRAM_DIR", program().c_str(), 1);
        ::setenv("REELVANE_CONFIG_DIR", config().c_str(), 1);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    fs::path root() const { return folder_.path(); }
    fs::path program() const { return folder_.path() / "program"; }
    fs::path config() const { return folder_.path() / "config"; }
    fs::path programIni() const { return config() / "RVLVID.INI"; }
    rv::gui::ScriptedPrompt& prompt() { return static_cast<rv::gui::ScriptedPrompt&>(rv::gui::prompt()); }

    // Writes RVLVID.INI with the given "Misc" keys.
    void writeProgramIni(const std::vector<std::pair<std::string, std::string>>& misc) const {
        std::ofstream out(programIni(), std::ios::binary);
        out << "[Misc]\r\n";
        for (const auto& [k, v] : misc) out << k << "=" << v << "\r\n";
    }

private:
    TempFolder folder_{"rv_gui"};
    rv::gui::PromptScope scope_;
};

inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A video table with records titled as given (and Year 1990 + position).
inline fs::path videoTable(const fs::path& path, const std::vector<std::string>& titles = {}) {
    rv::db::Table::createVideoTable(path);
    if (titles.empty()) return path;
    rv::db::Table t;
    t.setPath(path);
    t.open();
    int year = 1990;
    for (const auto& title : titles) {
        t.append();
        t.setString("Title", title);
        t.setNumber("Year", year++);
        t.post();
    }
    t.close();
    return path;
}

// A video table of n records titled title(i) for i = 1..n, written a block at a time.
inline fs::path largeVideoTable(const fs::path& path, int n, const std::function<std::string(int)>& title) {
    rv::db::Table::createVideoTable(path);
    rv::db::Table t;
    t.setPath(path);
    t.open();
    {
        rv::db::Table::AppendBatch batch(t);
        for (int i = 1; i <= n; ++i) {
            t.append();
            t.setString("Title", title(i));
            t.setNumber("Year", 1900 + i % 100);
            t.post();
        }
        batch.end();
    }
    t.close();
    return path;
}

// A dBase table that is not a video table.
inline fs::path foreignTable(const fs::path& path) {
    rv::db::Table::create(path, {{"NAME", rv::db::FieldKind::Text, 20}, {"AGE", rv::db::FieldKind::Whole, 0}});
    return path;
}

// The titles of the table's visible records in its current order.
inline std::vector<std::string> titles(rv::db::Table& t) {
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.asString("Title"));
    return out;
}

// Search criteria of one level: the Title row holds `text`.
inline rv::browse::SearchCriteria titleCriteria(const std::string& text) {
    rv::browse::SearchLevelRows rows;
    rows.cell(1) = text;
    rv::browse::SearchCriteria criteria;
    rv::browse::storeLevel(criteria, rows, rv::app::ShortDateFormat());
    return criteria;
}


// Runs `act` on the next modal dialog of type D once it is shown (then the dialog's exec()
// returns when `act` accepts or rejects it).  Rejects it after `act` if it is still open,
// so a test never hangs.
template <class D>
void whenModal(std::function<void(D&)> act, int tries = 200) {
    QTimer::singleShot(0, [act, tries] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0) QTimer::singleShot(10, [act, tries] { whenModal<D>(act, tries - 1); });
            return;
        }
        act(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// Shows a report or label status window and follows its run as the user sees it: "Cancel"
// while it runs, then "Report Completed!" and "OK".
inline void runStatusWindow(rv::gui::StatusWindow& form) {
    QCOMPARE(form.windowTitle(), QStringLiteral("Report Status Screen"));
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("Cancel"));
    form.show();
    QTRY_VERIFY(form.completed());
    QCOMPARE(form.Label1->text(), QStringLiteral("\nReport Completed!"));
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("OK"));
}

}  // namespace rvtest
