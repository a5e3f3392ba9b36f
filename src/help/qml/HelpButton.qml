import QtQuick
import QtQuick.Controls
import Vynora.Ui
import Vynora.Elements
import Vynora.Help
import Vynora.Shared

// The help button of an app bar: opens the help page of its topic, or with allTopics the page of
// every topic, on the help's own page stack above the whole window.
ToolButton {
    id: button

    // A help key: an area ("chats", "spaces", …) or a plugin id; one without a topic shows the
    // general one.
    property string topic
    property bool allTopics: false
    // A tight 34 × 40 area without padding, for crowded app bars.
    property bool compact: false

    // "Hilfe" in the app's language.
    readonly property string tooltip: HelpTexts.buttonTooltip(I18n.languageCode)

    objectName: "helpButton"
    padding: button.compact ? 0 : 6
    implicitWidth: button.compact ? Theme.helpCompactWidth
                                  : Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                             implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: button.compact ? Theme.helpCompactHeight
                                   : Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                              implicitContentHeight + topPadding + bottomPadding)

    Accessible.name: button.tooltip
    ToolTip.visible: button.hovered || button.visualFocus
    ToolTip.text: button.tooltip

    contentItem: MaterialIcon {
        objectName: "helpButtonIcon"
        codePoint: 0xE8FD
        color: Theme.textSecondary
        font.pixelSize: button.compact ? Theme.iconSmall : Theme.helpIcon
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    onClicked: button.open()

    function open() {
        pagesLoader.active = true
        const pages = pagesLoader.item
        // Above every screen of the window, not inside the app bar.
        pages.parent = button.Overlay.overlay
        if (button.allTopics)
            pages.showAllTopics()
        else
            pages.showTopic(button.topic)
    }

    Loader {
        id: pagesLoader
        objectName: "helpPagesLoader"
        active: false
        sourceComponent: HelpPages {}
        // Closing the stack frees it; the next press builds a fresh one.
        onLoaded: {
            const pages = pagesLoader.item
            if (pages)
                pages.closed.connect(() => {
                        // Also reached while the window goes away, when the loader may be gone first.
                        if (pagesLoader)
                            pagesLoader.active = false
                    })
        }
    }
}
