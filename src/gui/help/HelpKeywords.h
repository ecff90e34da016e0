#pragma once
// The help keywords of the program's windows.  Each window's Help command opens the topic
// that carries its keyword in the help collection's keyword index (help/reelvane.qhp); the
// main window's Help opens the contents instead.  The help tests check that every keyword
// below leads to a topic.

#include <array>

namespace rv::gui::helpkey {

inline constexpr const char* kInputWindow = "Input Window";        // record editor
inline constexpr const char* kSearchWindow = "Search Window";      // search by form
inline constexpr const char* kImportWindow = "Import Window";
inline constexpr const char* kExportWindow = "Export Window";
inline constexpr const char* kReportWindow = "Report Window";      // Reports window
inline constexpr const char* kUserDefinedReports = "User Defined Reports";  // report designer
inline constexpr const char* kBackupAndRestore = "Backup and Restore";

// The viewer configuration window, by its page in page order.
inline constexpr std::array<const char*, 6> kViewerConfiguration = {
    "Viewer Configuration Title", "Viewer Configuration Look",   "Viewer Configuration Show",
    "Viewer Configuration Widths", "Viewer Configuration Order", "Viewer Configuration Names"};

// Every keyword a window asks for.
inline constexpr std::array<const char*, 13> kAll = {
    kInputWindow, kSearchWindow, kImportWindow, kExportWindow, kReportWindow, kUserDefinedReports,
    kBackupAndRestore, kViewerConfiguration[0], kViewerConfiguration[1], kViewerConfiguration[2],
    kViewerConfiguration[3], kViewerConfiguration[4], kViewerConfiguration[5]};

}  // namespace rv::gui::helpkey
