// The demo's main form for the tests that drive it: created and shown, with
// message boxes answered OK and their texts kept for the test to check.
#pragma once

#include "demo/Form1.h"

#include "toolkit/Application.h"
#include "toolkit/Forms.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

// Answers every message box with OK, adding its text to Boxes, then creates
// and shows Form1. Boxes must stay alive while a box may still be shown.
inline std::unique_ptr<TForm1> ShowForm1(std::vector<std::string>& Boxes)
{
    Application->SetMessageBoxFunc([&Boxes](const std::string& Text, const std::string&, unsigned) {
        Boxes.push_back(Text);
        return IDOK;
    });
    std::unique_ptr<TForm1> Form(CreateForm<TForm1>(nullptr));
    Form->Show();
    return Form;
}
