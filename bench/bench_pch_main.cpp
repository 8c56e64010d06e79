// The program that makes the benchmarks' shared precompiled header; it is never run.
int main()
{
    return 0;
}
