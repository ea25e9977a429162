#pragma once
// What screen readers hear of the program's windows: the roles and names the engine cannot
// know (the tabs are page tabs, a card reads "anchor, title, audience, platform", a news row
// its title and date), given once the controls exist. Pictures without a name stay unread.
namespace xh {

class MainWindow;
struct AboutDialog;

void name_main_window_for_readers(MainWindow& w);
void name_about_dialog_for_readers(AboutDialog& d);
// The tab shown as selected, as readers hear it; called whenever the selected tab changes.
void mark_selected_tab_for_readers(MainWindow& w, int tab);

}  // namespace xh
