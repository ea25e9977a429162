#pragma once
// Which page the main window shows, read from the controls' visibility: the home panel for the
// home page, the activity list for the activity page, neither for the live page.
namespace xh {

struct MainWindow;

bool home_page_showing(const MainWindow& w);
bool live_page_showing(const MainWindow& w);

}  // namespace xh
