#pragma once
// A long piece of work in a room below the program (a tree opening every branch at once):
// while one lasts the pointer says the console is at work, shown through the indicator the
// program sets at start-up. Works inside works show it once.
#include <functional>

// Told true as the first work starts and false as the last ends. Empty: none.
void SetBusyIndicator(std::function<void(bool busy)> indicator);

class BusyWork {
public:
    BusyWork();
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;
};
