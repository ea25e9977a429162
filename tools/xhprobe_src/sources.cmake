xh_native_tool(xhprobe xhprobe.cpp)
