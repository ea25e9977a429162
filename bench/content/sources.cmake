xh_bench(content_parse content_parse_bench.cpp)
