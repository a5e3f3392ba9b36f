import QtQuick
import QtQuick.Controls
import Vynora.Style
import Vynora.App
import Vynora.Ui
import Vynora.Shared

// The root view: the splash while the start runs, the failure view when it failed, the app
// root when it succeeded.
ApplicationWindow {
    id: window

    required property StartupRoot startup

    // The theme's size only once, when the window opens: a later change of the theme (another
    // theme, the text scale) keeps the size the user gave the window.
    Component.onCompleted: {
        window.width = Theme.windowWidth
        window.height = Theme.windowHeight
    }
    visible: true
    title: ""
    // Light or dark as the theme in effect is; its font when it names one.
    Material.theme: Theme.lightTheme ? Material.Light : Material.Dark
    font.family: Theme.fontFamily
    // App bars in the palette's secondary background, texts in its primary text colour.
    Material.primary: Theme.surface
    Material.foreground: Theme.textPrimary
    Material.background: Theme.background
    // Highlighted buttons and focused fields take the app's colour, not Material's pink.
    Material.accent: Theme.primary

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: {
            switch (window.startup.viewState) {
            case StartupRoot.Failed:
                return failureShell
            case StartupRoot.Ready:
                return appRoot
            default:
                return splashShell
            }
        }
    }

    // The app's one snack bar: screens hand their texts to SnackBarHost.
    ToolTip {
        id: snackBar
        objectName: "snackBar"
        x: (window.width - width) / 2
        y: window.height - height - Theme.spacingXXLarge
        text: SnackBarHost.text
        visible: SnackBarHost.showing

        // The text and, when the snack bar carries one, its action.
        contentItem: Row {
            spacing: Theme.spacingMedium

            Text {
                objectName: "snackBarText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, window.width - 2 * Theme.spacingXXLarge)
                text: snackBar.text
                font: snackBar.font
                wrapMode: Text.Wrap
                color: snackBar.Material.foreground
            }
            Button {
                objectName: "snackBarAction"
                anchors.verticalCenter: parent.verticalCenter
                visible: SnackBarHost.actionLabel.length > 0
                text: SnackBarHost.actionLabel
                flat: true
                onClicked: SnackBarHost.triggerAction()
            }
        }

        // The style's own look, coloured for a success or an error.
        background: Rectangle {
            objectName: "snackBarBackground"
            implicitHeight: snackBar.Material.tooltipHeight
            color: SnackBarHost.kind === SnackBarHost.Success ? Theme.success
                 : SnackBarHost.kind === SnackBarHost.Error ? Theme.error
                 : snackBar.Material.tooltipColor
            opacity: 0.9
            radius: Theme.snackBarRadius
        }
    }

    Component {
        id: splashShell
        StartupShell {
            StartupSplash {
                anchors.centerIn: parent
            }
        }
    }

    Component {
        id: failureShell
        StartupShell {
            StartupErrorView {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width)
                // The qmllint of Qt 6.4 takes every id outside an inline component for
                // unqualified; this component is only created by the loader above.
                startup: window.startup // qmllint disable unqualified
            }
        }
    }

    Component {
        id: appRoot
        GuardedLoader {
            id: rootLoader
            source: "AppRoot.qml"

            // The shell reaches the app root once it is built; a part that failed has no shell.
            onItemChanged: {
                if (rootLoader.item && !rootLoader.failed)
                    rootLoader.item["shell"] = window.startup.shell; // qmllint disable unqualified
            }
        }
    }

    ScreenGuardCover {
        anchors.fill: parent
    }
}
