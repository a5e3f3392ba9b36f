pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui
import Vynora.SetupKits

// "Starter-Kit" for one space: the template's sections and channels and the start; once started,
// the run's log and, at its end, the completion view. Its own texts are German in every
// language; the template's names follow the language.
Page {
    id: screen

    required property string spaceId

    readonly property StarterKitRunState controller: kit
    readonly property var texts: kit.texts

    objectName: "starterKitScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    StarterKitRunState {
        id: kit
        spaceId: screen.spaceId
    }

    header: KitToolBar {
        title: screen.title
        helpTopic: "space_frei"
        helpName: "starterKitHelp"
    }

    Flickable {
        id: scroller
        objectName: "starterKitStart"
        anchors.fill: parent
        visible: !kit.running && !kit.done
        contentWidth: width
        contentHeight: start.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: start
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingLarge

            KitHeaderCard {
                objectName: "starterKitHeader"
                icon: kit.headerIcon
                heading: screen.texts.heading
                intro: screen.texts.intro
            }

            Repeater {
                objectName: "starterKitPreview"
                model: kit.templateSections
                delegate: KitPreviewCard {
                    required property var modelData
                    required property int index
                    objectName: "starterKitPreviewCard_" + index
                    title: modelData.name
                    channels: modelData.channels
                }
            }

            KitStartButton {
                objectName: "starterKitStartButton"
                visible: !kit.running
                text: screen.texts.start
                onClicked: kit.runSetup()
            }
        }
    }

    KitProgressPage {
        objectName: "starterKitProgress"
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: kit.running || kit.done
        running: kit.running
        done: kit.done
        entries: kit.logEntries
        doneTitle: screen.texts.doneTitle
        doneText: screen.texts.doneText
        finishText: screen.texts.finish
        onFinished: Navigation.back()
    }
}
