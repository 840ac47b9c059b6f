/*
 * Defines the hits a client can send, each as an interface to fill in and a concrete class that is
 * also a command. The path is New, the setters, Send, and then an invoker that calls Execute on
 * another thread. Send itself transmits nothing: it returns the same object as an ICommand. THit
 * fixes the order of the work in Execute, and the concrete classes supply only their parameters
 * and body lines through two virtual methods.
 */
#pragma once

#include "analytics/ParamList.h"

#include <QString>

#include <memory>

namespace analytics {

class IGoogleAnalytics;

// A hit that builds and sends its request when executed, on the thread an invoker gives it.
class ICommand
{
public:
    virtual ~ICommand() = default;
    virtual ICommand& Execute() = 0;
};

// An event whose name and lines are chosen by the caller. The setters return the interface, so a
// chain can run from the first value to Send.
class IGoogleEvent
{
public:
    virtual ~IGoogleEvent() = default;
    virtual QString Action() const = 0;
    virtual IGoogleEvent& Action(const QString& Value) = 0;
    virtual const ParamList& EventParams() const = 0;
    // Replaces the hit's lines by a copy of those of Value.
    virtual IGoogleEvent& EventParams(const ParamList& Value) = 0;
    virtual IGoogleEvent& EventParam(const QString& Name, const QString& Value) = 0;
    // Returns the hit itself as a command; nothing goes out until that command is executed.
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleException
{
public:
    virtual ~IGoogleException() = default;
    virtual QString Description() const = 0;
    virtual IGoogleException& Description(const QString& Value) = 0;
    virtual bool isFatal() const = 0;
    virtual IGoogleException& isFatal(bool Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

// Has the same methods as IGoogleFirstVisit but is a separate type, so that each setter returns
// its own interface. TPageHit implements both and marks its methods override, so removing or
// changing one in a single interface stops that instantiation from compiling.
class IGooglePageView
{
public:
    virtual ~IGooglePageView() = default;
    virtual QString DocumentHostName() const = 0;
    virtual IGooglePageView& DocumentHostName(const QString& Value) = 0;
    virtual QString Page() const = 0;
    virtual IGooglePageView& Page(const QString& Value) = 0;
    virtual QString Title() const = 0;
    virtual IGooglePageView& Title(const QString& Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleFirstVisit
{
public:
    virtual ~IGoogleFirstVisit() = default;
    virtual QString DocumentHostName() const = 0;
    virtual IGoogleFirstVisit& DocumentHostName(const QString& Value) = 0;
    virtual QString Page() const = 0;
    virtual IGoogleFirstVisit& Page(const QString& Value) = 0;
    virtual QString Title() const = 0;
    virtual IGoogleFirstVisit& Title(const QString& Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

// Carries only the screen name; the application name sent with it comes from the client.
class IGoogleScreenView
{
public:
    virtual ~IGoogleScreenView() = default;
    virtual QString ScreenName() const = 0;
    virtual IGoogleScreenView& ScreenName(const QString& Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

// Every hit holds its client weakly: it does not keep the client alive, and a hit whose client
// is gone when it runs is dropped. A hit is built on the caller's thread and then only read by
// the thread that runs it.
class THit : public ICommand
{
public:
    // Final, so that every hit goes through the same steps: common parameters, own parameters,
    // body lines, request. A new kind of hit changes only the contents, through SetOwnParams and
    // BodyLines.
    ICommand& Execute() final;

protected:
    explicit THit(const std::shared_ptr<IGoogleAnalytics>& AParent) : FParent(AParent) {}

    // "en" and the hit's own parameters, set after the common ones.
    virtual void SetOwnParams(ParamList& Params) const = 0;
    // The lines the client sends as "ep." parameters; false when the hit has none.
    virtual bool BodyLines(IGoogleAnalytics& Parent, ParamList& Body) const;

    std::weak_ptr<IGoogleAnalytics> FParent;
};

// One object with two faces: the caller fills it as IGoogleEvent and the invoker runs it as
// ICommand.
class TGoogleAnalyticsEvent final : public THit,
                                    public IGoogleEvent,
                                    public std::enable_shared_from_this<TGoogleAnalyticsEvent>
{
    // Keeps construction in New, as the other hits do. A hit not owned by a shared_ptr would make
    // shared_from_this in Send throw std::bad_weak_ptr.
    struct Key
    {
    };

public:
    TGoogleAnalyticsEvent(Key, const std::shared_ptr<IGoogleAnalytics>& AParent) : THit(AParent) {}
    static std::shared_ptr<IGoogleEvent> New(const std::shared_ptr<IGoogleAnalytics>& AParent);

    QString Action() const override { return FAction; }
    IGoogleEvent& Action(const QString& Value) override;
    // Refers to the hit's own list, not a copy: it is valid only while the hit lives and shows
    // later changes.
    const ParamList& EventParams() const override { return FParams; }
    IGoogleEvent& EventParams(const ParamList& Value) override;
    IGoogleEvent& EventParam(const QString& Name, const QString& Value) override;
    // The returned pointer shares ownership with the caller's, so the caller may drop its own and
    // the hit still lives until it has run.
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }

private:
    void SetOwnParams(ParamList& Params) const override;
    bool BodyLines(IGoogleAnalytics& Parent, ParamList& Body) const override;

    // Becomes the "en" value as it stands, whereas the other hits use a fixed one.
    QString FAction;
    ParamList FParams;
};

// Goes out under the fixed event name "error"; the description and the fatal flag travel as body
// lines, not among the hit's own parameters.
class TGoogleAnalyticsException final
    : public THit,
      public IGoogleException,
      public std::enable_shared_from_this<TGoogleAnalyticsException>
{
    struct Key
    {
    };

public:
    TGoogleAnalyticsException(Key, const std::shared_ptr<IGoogleAnalytics>& AParent) : THit(AParent)
    {
    }
    static std::shared_ptr<IGoogleException> New(const std::shared_ptr<IGoogleAnalytics>& AParent);

    QString Description() const override { return FDescription; }
    IGoogleException& Description(const QString& Value) override;
    bool isFatal() const override { return FisFatal; }
    IGoogleException& isFatal(bool Value) override;
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }

private:
    void SetOwnParams(ParamList& Params) const override;
    bool BodyLines(IGoogleAnalytics& Parent, ParamList& Body) const override;

    QString FDescription;
    bool FisFatal = false;
};

// The page view and the first visit differ only in their interface and their "en".
template <class Interface> class TPageHit : public THit, public Interface
{
public:
    QString DocumentHostName() const override { return FHostName; }
    // The object is returned as its Interface base, so a chain stays on that interface and can end
    // in its Send.
    Interface& DocumentHostName(const QString& Value) override
    {
        FHostName = Value;
        return *this;
    }
    QString Page() const override { return FPage; }
    Interface& Page(const QString& Value) override
    {
        FPage = Value;
        return *this;
    }
    QString Title() const override { return FTitle; }
    Interface& Title(const QString& Value) override
    {
        FTitle = Value;
        return *this;
    }

protected:
    TPageHit(const std::shared_ptr<IGoogleAnalytics>& AParent, const char* eventName)
        : THit(AParent), eventName_(eventName)
    {
    }

private:
    // Page("/start") and Title("Start") on a page view give en=page_view, dl=/start and dt=Start.
    // The page and title go here rather than into body lines, so BodyLines is not overridden.
    void SetOwnParams(ParamList& Params) const override
    {
        Params.setValue(QStringLiteral("en"), QString::fromLatin1(eventName_));
        Params.setValue(QStringLiteral("dl"), FPage);
        Params.setValue(QStringLiteral("dt"), FTitle);
    }

    // Only the pointer is kept, so it must refer to Latin-1 text that outlives the hit; both
    // derived classes pass a string literal.
    const char* eventName_;
    QString FHostName; // kept only: no parameter carries it
    QString FPage;
    QString FTitle;
};

// Supplies what TPageHit leaves open: the event name, New, and Send, which relies on the
// enable_shared_from_this of this concrete class.
class TGoogleAnalyticsPageView final : public TPageHit<IGooglePageView>,
                                       public std::enable_shared_from_this<TGoogleAnalyticsPageView>
{
    struct Key
    {
    };

public:
    TGoogleAnalyticsPageView(Key, const std::shared_ptr<IGoogleAnalytics>& AParent)
        : TPageHit(AParent, "page_view")
    {
    }
    static std::shared_ptr<IGooglePageView> New(const std::shared_ptr<IGoogleAnalytics>& AParent);
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }
};

// Keeps no record of earlier visits; whoever creates the hit decides that the visit is a first
// one.
class TGoogleAnalyticsFirstVisit final
    : public TPageHit<IGoogleFirstVisit>,
      public std::enable_shared_from_this<TGoogleAnalyticsFirstVisit>
{
    struct Key
    {
    };

public:
    TGoogleAnalyticsFirstVisit(Key, const std::shared_ptr<IGoogleAnalytics>& AParent)
        : TPageHit(AParent, "first_visit")
    {
    }
    static std::shared_ptr<IGoogleFirstVisit> New(const std::shared_ptr<IGoogleAnalytics>& AParent);
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }
};

// Its own parameters hold just the event name "screen_view"; the screen and application names are
// body lines.
class TGoogleAnalyticsScreenView final
    : public THit,
      public IGoogleScreenView,
      public std::enable_shared_from_this<TGoogleAnalyticsScreenView>
{
    struct Key
    {
    };

public:
    TGoogleAnalyticsScreenView(Key, const std::shared_ptr<IGoogleAnalytics>& AParent)
        : THit(AParent)
    {
    }
    static std::shared_ptr<IGoogleScreenView> New(const std::shared_ptr<IGoogleAnalytics>& AParent);

    QString ScreenName() const override { return FScreenName; }
    IGoogleScreenView& ScreenName(const QString& Value) override;
    std::shared_ptr<ICommand> Send() override { return shared_from_this(); }

private:
    void SetOwnParams(ParamList& Params) const override;
    bool BodyLines(IGoogleAnalytics& Parent, ParamList& Body) const override;

    // Sent as the screen_name line, with no default put in its place when it was never set.
    QString FScreenName;
};

} // namespace analytics
