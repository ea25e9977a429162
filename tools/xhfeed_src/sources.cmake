xh_native_tool(xhfeed xhfeed.cpp)
