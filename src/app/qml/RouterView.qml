import QtQuick
import QtQuick.Controls
import Vynora.App
import Vynora.Ui

// Shows the router's stack, one screen part per entry; the router decides, this only follows.
// Above the first level Esc (when no screen part takes it first) and the mouse's back button lead
// to the screen below; popups take their own Esc, since they lie outside the view.
StackView {
    id: view

    objectName: "routerView"
    focus: true

    Keys.onEscapePressed: event => {
        event.accepted = Router.depth > 1;
        if (event.accepted)
            Router.back();
    }
    Keys.onBackPressed: event => {
        event.accepted = Router.depth > 1;
        if (event.accepted)
            Router.back();
    }

    // Above every screen: it takes only the mouse's back button, every other press goes on to the screens.
    MouseArea {
        objectName: "routerBackButtonArea"
        anchors.fill: parent
        z: 1000
        acceptedButtons: Qt.BackButton
        onClicked: {
            if (Router.depth > 1)
                Router.back();
        }
    }

    function rebuild() {
        view.clear(StackView.Immediate)
        for (let i = 0; i < Router.depth; ++i)
            view.push(screenPart, Router.screenPartAt(i), StackView.Immediate)
    }

    Component.onCompleted: view.rebuild()

    // A new language: every screen of the stack is built again, so each text is fetched anew;
    // the router keeps the route.
    readonly property string language: I18n.languageCode
    onLanguageChanged: view.rebuild()

    // A change of the router's stack, followed with the view's own transitions.
    readonly property int revision: Router.revision
    onRevisionChanged: {
        // The keys go to the new screen, and from there, unless it takes them, to the view.
        if (!view.activeFocus)
            view.forceActiveFocus();
        switch (Router.lastChange) {
        case Router.Pushed:
            view.push(screenPart, Router.screenPartAt(Router.depth - 1))
            break
        case Router.Popped:
            view.pop()
            break
        case Router.Replaced:
            view.replace(screenPart, Router.screenPartAt(Router.depth - 1))
            break
        default:
            if (Router.depth === 1 && view.depth > 0)
                view.replace(null, screenPart, Router.screenPartAt(0))
            else
                view.rebuild()
        }
    }

    Component {
        id: screenPart
        GuardedLoader {}
    }
}
