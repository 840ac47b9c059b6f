#pragma once

#include "app/frame/InterceptTForm.h"

#include <QString>

#include <utility>
#include <vector>

// Takes the windows' page views for the scope of a test, so that nothing reaches analytics.
class PageViewRecorder
{
public:
    PageViewRecorder()
        : previous_(setPageViewSink([this](const QString& page, const QString& title) {
              views.emplace_back(page, title);
          }))
    {
    }
    ~PageViewRecorder() { setPageViewSink(std::move(previous_)); }
    PageViewRecorder(const PageViewRecorder&) = delete;
    PageViewRecorder& operator=(const PageViewRecorder&) = delete;

    std::vector<std::pair<QString, QString>> views;

private:
    PageViewSink previous_;
};
