#pragma once
// Through this object the network layer reaches the mission. The replay's mouse flag of the
// configuration is kept here for the replay's use.

class NetGameAdapter {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static NetGameAdapter& Instance();

    bool Mouse = false;
};
