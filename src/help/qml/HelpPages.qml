import QtQuick
import QtQuick.Controls
import Vynora.Help
import Vynora.Shared

// The help's page stack above the whole window: a help page, the page of all topics, and what
// was opened from them. Escape or a page's back arrow goes one page back; leaving the first page
// closes the stack.
Popup {
    id: host

    readonly property int depth: stack.depth
    readonly property Item currentPage: stack.currentItem

    objectName: "helpPages"
    x: 0
    y: 0
    width: host.parent ? host.parent.width : 0
    height: host.parent ? host.parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose
    background: Rectangle {
        color: Theme.background
    }

    function showTopic(key: string) {
        const page = stack.push(topicPage, {
                "topic": key
            })
        page.allTopicsRequested.connect(host.showAllTopics)
        page.backRequested.connect(host.back)
        host.open()
    }

    function showAllTopics() {
        const page = stack.push(allTopicsPage)
        page.topicRequested.connect(host.showTopic)
        page.backRequested.connect(host.back)
        host.open()
    }

    function back() {
        if (stack.depth > 1)
            stack.pop()
        else
            host.close()
    }

    StackView {
        id: stack
        objectName: "helpPageStack"
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: host.back()
    }

    Component {
        id: topicPage
        HelpPage {}
    }

    Component {
        id: allTopicsPage
        AllHelpTopicsPage {}
    }
}
