#pragma once
// Where the content reaches the main window: the queue its threads post to, and the start-up
// content threads.
namespace xh {

class MainWindow;

// Starts the UI thread's queue, then the six start-up content threads in their order: latency,
// banner, news, free heroes, update check, beacon.
void start_content_threads(MainWindow& window);

}  // namespace xh
