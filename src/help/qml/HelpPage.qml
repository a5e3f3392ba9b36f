import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Help
import Vynora.Shared

// The help page of one topic: its title in the app bar, the way to all topics, the intro and
// the sections, each as paragraphs, bullets or numbered steps. The arrow keys scroll, Tab reaches
// the link, Enter or Space follows it.
Page {
    id: page

    // The help key the page was opened for; one without a topic shows the general one.
    property string topic

    readonly property HelpTopicView view: topicView

    signal allTopicsRequested
    signal backRequested

    objectName: "helpPage"
    background: Rectangle {
        color: Theme.background
    }

    HelpTopicView {
        id: topicView
        topic: page.topic
        languageCode: I18n.languageCode
    }

    header: HelpAppBar {
        title: topicView.title
        onBackRequested: page.backRequested()
    }

    StackView.onActivated: scroller.forceActiveFocus()

    Flickable {
        id: scroller
        objectName: "helpPageBody"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Keys.onUpPressed: scroller.contentY = Math.max(0, scroller.contentY - Theme.spacingPage)
        Keys.onDownPressed: scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height,
                                                                     scroller.contentY + Theme.spacingPage))

        ColumnLayout {
            id: body
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingMedium

            Button {
                id: allTopicsLink
                objectName: "helpPageAllTopics"
                Layout.alignment: Qt.AlignLeft // qmllint disable type
                flat: true
                leftPadding: 0
                text: HelpTexts.allTopicsTitle(I18n.languageCode)
                contentItem: Label {
                    text: allTopicsLink.text
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font.underline: allTopicsLink.visualFocus || allTopicsLink.hovered
                }
                Keys.onReturnPressed: page.allTopicsRequested()
                Keys.onEnterPressed: page.allTopicsRequested()
                onClicked: page.allTopicsRequested()
            }

            Label {
                objectName: "helpPageIntro"
                Layout.fillWidth: true
                text: topicView.intro
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textBody
                lineHeight: Theme.helpLineHeight
            }

            Repeater {
                model: topicView.sections

                ColumnLayout {
                    id: sectionBlock

                    required property var modelData

                    objectName: "helpSection"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingSmall
                    spacing: Theme.spacingSmall

                    Label {
                        objectName: "helpSectionHeading"
                        Layout.fillWidth: true
                        text: sectionBlock.modelData.heading
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.textLarge
                        font.weight: Font.Bold
                    }

                    Repeater {
                        model: sectionBlock.modelData.items

                        RowLayout {
                            id: itemRow

                            required property var modelData

                            objectName: "helpSectionItem"
                            Layout.fillWidth: true
                            spacing: 0

                            Label {
                                objectName: "helpItemMarker"
                                Layout.preferredWidth: Theme.helpMarkerWidth
                                Layout.alignment: Qt.AlignTop // qmllint disable type
                                visible: itemRow.modelData.marker !== ""
                                text: itemRow.modelData.marker
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textBody
                                font.weight: Font.Bold
                                lineHeight: Theme.helpLineHeight
                            }
                            Label {
                                objectName: "helpItemText"
                                Layout.fillWidth: true
                                text: itemRow.modelData.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.textBody
                                lineHeight: Theme.helpLineHeight
                            }
                        }
                    }
                }
            }
        }
    }
}
